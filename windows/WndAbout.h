#pragma once

#include "quick/MxQuickWindow.h"

// About box: version and the installation identifier.
class WndAbout : public MxQuickWindow
{
    Q_OBJECT
    Q_PROPERTY(QString computerID READ computerID CONSTANT)
public:
    explicit WndAbout(QWindow *parent = nullptr);

    // Read on every access: the identifier lives in the user's settings.
    QString computerID() const;
};
