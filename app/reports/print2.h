#pragma once
// The second report module (walkway details, butterfly, dynamic synthesis). Created once at
// start-up.
#include <QObject>

namespace norv::app {

class TF_Print2 : public QObject {
public:
    explicit TF_Print2(QObject* parent = nullptr) : QObject(parent) { setObjectName("F_Print2"); }
};

inline TF_Print2* F_Print2 = nullptr;

} // namespace norv::app
