#pragma once

#include "quick/MxQuickWindow.h"

#include <QUrl>

// Contact dialog: the customer-service QQ number and its chat link.
class WndContract : public MxQuickWindow
{
    Q_OBJECT
    Q_PROPERTY(QString qqNumber READ qqNumber CONSTANT)
public:
    explicit WndContract(QWindow *parent = nullptr);

    // The number of this deployment (build setting TSY_CONTACT_QQ).
    static QString qqNumber();
    // Chat link of a QQ number on the chat host of this deployment; empty for a non-number.
    static QUrl chatUrl(const QString &qq);

    Q_INVOKABLE void openQQ(const QString &qq);
};
