#pragma once
// What the operator reads when a run gives no recording. The library says more itself only for a
// few of its failures (a short download, a platform that would not sample); every other one would
// otherwise end in silence.
#include <QString>
#include <QStringList>

namespace norv::app {

struct RunFailure {
    QString caption; // for the page's caption; empty when there is nothing to say
    bool box = false; // also in a box: the library said nothing and the plate needs the operator
};

// `code` is the run's negative result; `cancelled` the operator's own cancel.
RunFailure RunFailureText(int code, bool cancelled);

// The same for pass `pass` of `count` of a coupled protocol, whose earlier passes are kept.
QString CoupledPassFailureText(int code, int pass, int count);

// Why a coupled protocol whose situation codes are `situations` (pass 1 first) cannot run: the
// library refuses a code that is neither "TEST" nor has a digit as its second character, with the
// same answer as an operator's refusal. Empty when every pass may run.
QString CoupledSituationFailureText(const QString& protocol, const QStringList& situations);

} // namespace norv::app
