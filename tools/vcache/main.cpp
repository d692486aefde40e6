// vcache: fetch videos into a video cache, list it, verify files and extract them as plain videos.

#include "VCacheTool.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vcache"));
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Video cache tool.\n"
        "  fetch   --dir DIR URL...      cache videos (http:// or mxpb:// addresses) as the player does\n"
        "  list    --dir DIR             list the cache files with size, digest and regions\n"
        "  verify  --dir DIR [--host BASE] [FILE...]\n"
        "                                check headers, sizes, deciphering and the server's digest\n"
        "  extract FILE OUT              write the plain video of a cache file"));
    p.addHelpOption();
    p.addOption({QStringLiteral("dir"), QStringLiteral("Cache directory (the tsy_xy_vcache folder)."), QStringLiteral("DIR")});
    p.addOption({QStringLiteral("host"), QStringLiteral("Video server base, e.g. http://127.0.0.1:18080."), QStringLiteral("BASE")});
    p.addPositionalArgument(QStringLiteral("command"), QStringLiteral("fetch | list | verify | extract"));
    // process() itself handles --help and unknown options by exiting. The positional arguments are
    // the command followed by that command's own arguments.
    p.process(app);
    QStringList args = p.positionalArguments();
    // showHelp exits with code 2, the same code as a bad command line below.
    if (args.isEmpty())
        p.showHelp(2);
    const QString cmd = args.takeFirst();
    const QString dir = p.value(QStringLiteral("dir"));
    VCacheTool tool;
    QTextStream err(stderr);
    // fetch needs --dir and at least one address, list needs --dir, verify needs --dir or at least
    // one file, and extract needs exactly a file and an output. Anything else falls through to the
    // error. --host is read only by verify, where an empty value means no server check.
    if (cmd == QLatin1String("fetch") && !dir.isEmpty() && !args.isEmpty())
        return tool.fetch(dir, args);
    if (cmd == QLatin1String("list") && !dir.isEmpty())
        return tool.list(dir);
    if (cmd == QLatin1String("verify") && (!dir.isEmpty() || !args.isEmpty()))
        return tool.verify(dir, p.value(QStringLiteral("host")), args);
    if (cmd == QLatin1String("extract") && args.size() == 2)
        return tool.extract(args.at(0), args.at(1));
    err << "bad command line; see --help\n";
    return 2;
}
