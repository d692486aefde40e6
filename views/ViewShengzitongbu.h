#pragma once

#include "views/ViewBase.h"

// Home screen of the main window: the twelve books and the entries of the other features.
class ViewShengzitongbu : public ViewBase
{
    Q_OBJECT

public:
    explicit ViewShengzitongbu(QObject* parent = nullptr);
    ~ViewShengzitongbu() override;

    Q_INVOKABLE void openXieziZishi();
    Q_INVOKABLE void openGuoxuejingdian();
    Q_INVOKABLE void openJibenBH();
    Q_INVOKABLE void openPianpangBS();
    Q_INVOKABLE void openShengziCX();

private:
    void push(int viewType);
};
