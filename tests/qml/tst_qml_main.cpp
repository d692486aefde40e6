// Runs the tst_*.qml files of this folder with the theme module and a global object over a
// settings store in a temporary application folder.
#include "app/MxQmlGlobalVar.h"
#include "app/QmlTypeRegistry.h"
#include "db/MainDBContext.h"

#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest>

class Setup : public QObject
{
    Q_OBJECT
public slots:
    void applicationAvailable()
    {
        qputenv("TSY_APP_DIR", m_dir.path().toUtf8());
        if (!MainDBContext::open(m_dir.path()) || !MxQmlGlobalVar::create(MainDBContext::instance(), this))
            qFatal("cannot set up the global object");
        QmlTypeRegistry::registerGlobalObject();
        QmlTypeRegistry::registerAll();
    }
    void qmlEngineAvailable(QQmlEngine *engine) { engine->addImportPath(QStringLiteral("qrc:/Resources")); }

private:
    QTemporaryDir m_dir;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_qml, Setup)
#include "tst_qml_main.moc"
