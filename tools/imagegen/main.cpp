// imagegen: draws the resource images from their SVG sources.
//   imagegen <source folder> <output folder> <qrc file> [convert tool]
//   imagegen --one <file.svg> <out.png|.jpg|.gif> [convert tool]
#include "ImageGenerator.h"

#include <QFile>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    // SVG text needs the font database, but no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() >= 3 && args.first() == QLatin1String("--one")) {
        ImageGenerator gen(args.value(3, QStringLiteral("convert")));
        QFile f(args.at(1));
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "imagegen: cannot read %s\n", qPrintable(args.at(1)));
            return 1;
        }
        if (!gen.renderOne(f.readAll(), args.at(2), args.at(1))) {
            std::fprintf(stderr, "imagegen: %s\n", qPrintable(gen.errors().join(QLatin1Char('\n'))));
            return 1;
        }
        return 0;
    }
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: imagegen <source folder> <output folder> <qrc file> [convert]\n"
                             "       imagegen --one <file.svg> <output image> [convert]\n");
        return 2;
    }
    ImageGenerator gen(args.value(3, QStringLiteral("convert")));
    if (!gen.run(args.at(0), args.at(1), args.at(2))) {
        for (const QString &e : gen.errors())
            std::fprintf(stderr, "imagegen: %s\n", qPrintable(e));
        return 1;
    }
    return 0;
}
