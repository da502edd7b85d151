// A second program on the same data folder: saves or loads an import preset there.
//   preset_probe save <folder> <name>   saves a fixed preset
//   preset_probe load <folder> <name>   prints format;delimiter;title row;column>field,...
#include "platform/exchange/exchangeerror.h"
#include "platform/exchange/presetstore.h"

#include <QCoreApplication>
#include <cstdio>

// Saves a fixed import preset into the folder given as the second argument, or loads the named
// preset and prints it on one line. It exits with 2 on a wrong argument count, with 1 and the
// error text on stderr when the store throws ExchangeError, and with 0 otherwise.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // arguments() includes the program itself, so the four entries are program, verb, folder and
    // name.
    if (args.size() != 4) return 2;
    const exchange::PresetStore store(args[2], exchange::PresetStore::Kind::Import);
    try {
        // Any verb other than "save" falls through to loading.
        if (args[1] == QLatin1String("save")) {
            exchange::Preset chosen;
            chosen.format = QStringLiteral("text");
            chosen.options.delimiter = ';';
            chosen.options.titleRow = true;
            chosen.mapping = {{QStringLiteral("Name"), QStringLiteral("BConsigned")},
                              {QStringLiteral("Address"), QStringLiteral("BConsAdd1")}};
            store.save(args[3], chosen);
            return 0;
        }
        const exchange::Preset chosen = store.load(args[3]);
        QStringList pairs;
        for (const auto& m : chosen.mapping) pairs << m.column + QLatin1Char('>') + m.field;
        // With the saved preset this prints "text;;;True;Name>BConsigned,Address>BConsAdd1",
        // because the delimiter is ';' itself and runs into the separators on both sides of it.
        const QString line = QStringLiteral("%1;%2;%3;%4")
                                 .arg(chosen.format, QChar::fromLatin1(chosen.options.delimiter),
                                      chosen.options.titleRow ? QStringLiteral("True") : QStringLiteral("False"),
                                      pairs.join(QLatin1Char(',')));
        // Printed as UTF-8, which the calling test reads back with QString::fromUtf8.
        std::printf("%s\n", line.toUtf8().constData());
        return 0;
    } catch (const exchange::ExchangeError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
