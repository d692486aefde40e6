/*
 * Implements the home screen's entry actions: each open method passes one view type to push, which
 * asks the main window to show that view.
 */
#include "views/ViewShengzitongbu.h"

#include "windows/WndMain.h"

ViewShengzitongbu::ViewShengzitongbu(QObject* parent)
    : ViewBase(parent)
{
}

ViewShengzitongbu::~ViewShengzitongbu()
{
    removeRequest(QString(), 0, true);
}

void ViewShengzitongbu::push(int viewType)
{
    // The source view is VT_NONE, and nothing happens while no main window is set.
    if (WndMain* w = wndMain())
        w->goView(WndMain::VT_NONE, viewType);
}

void ViewShengzitongbu::openXieziZishi()
{
    push(WndMain::VT_XieziZishi);
}

void ViewShengzitongbu::openGuoxuejingdian()
{
    push(WndMain::VT_Guoxuejingdian);
}

void ViewShengzitongbu::openJibenBH()
{
    push(WndMain::VT_JibenBH);
}

void ViewShengzitongbu::openPianpangBS()
{
    push(WndMain::VT_PianpangBS);
}

void ViewShengzitongbu::openShengziCX()
{
    push(WndMain::VT_ShengziCX);
}
