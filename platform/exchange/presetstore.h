// Import and export presets (format, options and column mapping of a run) kept as files
// in the data folder, so that every workstation of the folder is offered the same ones. A name
// is cleaned to a plain file name inside the folder; a damaged file is refused with a clear
// message and changes nothing.
#pragma once

#include "platform/exchange/mapping.h"
#include "platform/exchange/options.h"

#include <QString>
#include <QStringList>

namespace exchange {

struct Preset {
    QString format;  // an import or export format's id
    ExchangeOptions options;
    Mapping mapping;  // imports only
    bool operator==(const Preset&) const = default;
};

class PresetStore {
public:
    enum class Kind { Import, Export };
    // `folder`: the data folder.
    PresetStore(const QString& folder, Kind kind);

    // The stored names, sorted.
    QStringList names() const;
    // A name as a plain file name with the kind's extension (".SMI" for imports, ".SME" for
    // exports): folders, drive letters and characters a file name cannot hold are dropped.
    // ExchangeError when nothing is left.
    QString cleanName(const QString& name) const;
    // Written whole or not at all. ExchangeError on failure.
    void save(const QString& name, const Preset& chosen) const;
    // ExchangeError, naming the file, when it is missing or damaged.
    Preset load(const QString& name) const;
    // ExchangeError when it cannot be removed.
    void remove(const QString& name) const;

private:
    QString pathOf(const QString& name) const;
    QString folder_;
    Kind kind_;
};

}  // namespace exchange
