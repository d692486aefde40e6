/*
 * Keeps one replaceable quit action and one replaceable start action in function-local statics.
 * quit and startDetached call the installed action when one is set, and otherwise fall back to
 * QCoreApplication::exit and QProcess::startDetached.
 */
#include "windows/WndProcessActions.h"

#include <QCoreApplication>
#include <QProcess>

namespace {
WndProcessActions::QuitFn& quitFn()
{
    static WndProcessActions::QuitFn fn;
    return fn;
}
WndProcessActions::StartFn& startFn()
{
    static WndProcessActions::StartFn fn;
    return fn;
}
}

void WndProcessActions::quit(int code)
{
    if (quitFn())
        quitFn()(code);
    else
        QCoreApplication::exit(code);
}

bool WndProcessActions::startDetached(const QString& program, const QStringList& args)
{
    if (startFn())
        return startFn()(program, args);
    return QProcess::startDetached(program, args);
}

void WndProcessActions::setQuitAction(QuitFn fn)
{
    quitFn() = std::move(fn);
}

void WndProcessActions::setStartAction(StartFn fn)
{
    startFn() = std::move(fn);
}

void WndProcessActions::resetActions()
{
    // Assigning nullptr empties each std::function, so later calls fall back to the Qt defaults.
    quitFn() = nullptr;
    startFn() = nullptr;
}
