/*
 * Builds everything lazily on the first create call: the global object, with the database opened
 * in the store directory when none exists yet, then the engine and a shown 480 x 360 window. If
 * that setup fails, the engine stays null and the next call tries again. Every call compiles the
 * given QML text and puts its root item under the window's content item.
 */
#include "PlayerComponentHost.h"

#include "app/MxQmlGlobalVar.h"
#include "db/MainDBContext.h"

#include <QDebug>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

PlayerComponentHost::~PlayerComponentHost()
{
    delete m_window;
    delete m_engine;
}

QObject* PlayerComponentHost::create(const QByteArray& qml)
{
    if (!m_engine) {
        if (!MxQmlGlobalVar::instance()) {
            if (!MainDBContext::open(m_storeDir) || !MxQmlGlobalVar::create(MainDBContext::instance()))
                return nullptr;
        }
        m_engine = new QQmlEngine;
        m_engine->addImportPath(QStringLiteral("qrc:/Resources"));
        m_window = new QQuickWindow;
        m_window->resize(480, 360);
        m_window->show();
    }
    QQmlComponent c(m_engine);
    // The given url becomes the component's url, so relative imports and file references in the
    // text resolve against the theme's VideoPlayer folder.
    c.setData(qml, QUrl(QStringLiteral("qrc:/Resources/Themes/VideoPlayer/TestPage.qml")));
    QObject* o = c.create();
    if (!o) {
        qWarning() << c.errorString();
        return nullptr;
    }
    auto* item = qobject_cast<QQuickItem*>(o);
    item->setParentItem(m_window->contentItem());
    item->setSize(QSizeF(480, 360));
    return o;
}
