#pragma once
// Registers a file of the attachments folder as a document of the current patient and examination.
#include <QString>

namespace norv::app {

// 1 once registered; 255 when `name` is not in the attachments folder; 0 when the row could not be
// written.
int AddDocument(const QString& name);
// Whether a document of that name (in any case) is registered.
bool DocumentRegistered(const QString& name);

} // namespace norv::app
