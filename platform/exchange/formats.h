// The file formats the wizards offer: each with its caption, the file-dialog filter and the
// function that opens a reader or makes a writer. Exports are written to a temporary file beside
// the target and renamed over it only when complete.
#pragma once

#include "platform/exchange/exporter.h"
#include "platform/exchange/options.h"
#include "platform/exchange/rows.h"

#include <QString>
#include <QVector>
#include <functional>
#include <memory>

class QIODevice;

namespace exchange {

struct ImportFormat {
    QString id;       // as a preset stores it ("text", "fixed", ...)
    QString caption;  // as the wizard shows it
    QString filter;   // file dialog filter
    std::function<std::unique_ptr<RowReader>(const QString& path, const ExchangeOptions&)> open;
};

struct ExportFormat {
    QString id;
    QString caption;
    QString filter;
    QString extension;  // without the dot
    // A writer onto the device; nullptr for formats that write the file themselves (`writeFile`).
    std::function<std::unique_ptr<RowWriter>(QIODevice&, const ExchangeOptions&)> writer;
    // Formats that write whole files through another program or library: the rows into `path`.
    std::function<ExportResult(tables::Dataset&, const QString& path, const ExchangeOptions&)> writeFile;
};

const QVector<ImportFormat>& importFormats();
const QVector<ExportFormat>& exportFormats();
const ImportFormat* findImportFormat(const QString& id);
const ExportFormat* findExportFormat(const QString& id);

// Whether the format's output is no file (the clipboard): the path given to exportFile is unused.
bool writesNoFile(const QString& formatId);

std::unique_ptr<RowReader> openReader(const QString& formatId, const QString& path, const ExchangeOptions& options);
// Writes the dataset's records to `path` in the format; the file appears whole or not at all.
ExportResult exportFile(tables::Dataset& dataset, const QString& formatId, const QString& path,
                        const ExchangeOptions& options, const std::function<void(qint64)>& progress = {});

}  // namespace exchange
