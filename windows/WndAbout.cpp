/*
 * Window that shows QML the installation identifier from Toolset::installUuid.
 */
#include "windows/WndAbout.h"

#include "net/Toolset.h"

WndAbout::WndAbout(QWindow *parent) : MxQuickWindow(parent) {}

QString WndAbout::computerID() const
{
    return Toolset::installUuid();
}
