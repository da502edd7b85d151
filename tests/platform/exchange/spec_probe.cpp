// A second program on the same data folder: saves or loads an import specification there.
//   spec_probe save <folder> <name>   saves a fixed specification
//   spec_probe load <folder> <name>   prints format;delimiter;title row;column>field,...
#include "platform/exchange/exchangeerror.h"
#include "platform/exchange/specificationstore.h"

#include <QCoreApplication>
#include <cstdio>

// Saves a fixed import specification into the folder given as the second argument, or loads the
// named one and prints it on one line. It exits with 2 on a wrong argument count, with 1 and the
// error text on stderr when the store throws ExchangeError, and with 0 otherwise.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // arguments() includes the program itself, so the four entries are program, verb, folder and
    // name.
    if (args.size() != 4) return 2;
    const exchange::SpecificationStore store(args[2], exchange::SpecificationStore::Kind::Import);
    try {
        // Any verb other than "save" falls through to loading.
        if (args[1] == QLatin1String("save")) {
            exchange::Specification spec;
            spec.format = QStringLiteral("text");
            spec.options.delimiter = ';';
            spec.options.titleRow = true;
            spec.mapping = {{QStringLiteral("Name"), QStringLiteral("BConsigned")},
                            {QStringLiteral("Address"), QStringLiteral("BConsAdd1")}};
            store.save(args[3], spec);
            return 0;
        }
        const exchange::Specification spec = store.load(args[3]);
        QStringList pairs;
        for (const auto& m : spec.mapping) pairs << m.column + QLatin1Char('>') + m.field;
        // With the saved specification this prints
        // "text;;;True;Name>BConsigned,Address>BConsAdd1", because the ';' delimiter runs into the
        // separators on both sides of it.
        const QString line = QStringLiteral("%1;%2;%3;%4")
                                 .arg(spec.format, QChar::fromLatin1(spec.options.delimiter),
                                      spec.options.titleRow ? QStringLiteral("True") : QStringLiteral("False"),
                                      pairs.join(QLatin1Char(',')));
        // Printed as UTF-8 so that a caller decoding stdout as UTF-8 gets the same text back.
        std::printf("%s\n", line.toUtf8().constData());
        return 0;
    } catch (const exchange::ExchangeError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
