/*
 * Keeps presets as JSON files in one folder, each file name built by cleanName with the extension
 * of the store's kind. save() writes through a SaveFile temporary and then commits it. load()
 * checks the kind tag, direction, value types and version before building a Preset, and remove()
 * deletes the file. Every failure comes out as ExchangeError naming the path.
 */
#include "platform/exchange/presetstore.h"

#include "platform/exchange/exchangeerror.h"
#include "platform/system/savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace exchange {

namespace {

const QString kFileKind = QStringLiteral("bill-of-lading exchange preset");
constexpr int kFileVersion = 1;

}  // namespace

PresetStore::PresetStore(const QString& folder, Kind kind) : folder_(folder), kind_(kind) {}

QString PresetStore::cleanName(const QString& name) const {
    const QString extension = kind_ == Kind::Import ? QStringLiteral(".SMI") : QStringLiteral(".SME");
    // Only the last part of a path counts.
    QString base = name;
    // Both kinds of slash are looked for, then a colon, so "C:\presets\My Run?.sme" is cut to "My
    // Run?.sme".
    const qsizetype slash = std::max(base.lastIndexOf(QLatin1Char('/')), base.lastIndexOf(QLatin1Char('\\')));
    if (slash >= 0) base = base.mid(slash + 1);
    if (const qsizetype colon = base.lastIndexOf(QLatin1Char(':')); colon >= 0) base = base.mid(colon + 1);
    QString clean;
    // Only letters, digits, space and - _ . ( ) stay. The example becomes "My Run.sme", then "My
    // Run" once the extension is dropped in any case, and "My Run.SME" at the end.
    for (const QChar c : std::as_const(base))
        if (c.isLetterOrNumber() || c == u' ' || c == u'-' || c == u'_' || c == u'.' || c == u'(' || c == u')')
            clean += c;
    clean = clean.trimmed();
    while (clean.startsWith(QLatin1Char('.'))) clean.remove(0, 1);
    if (clean.endsWith(extension, Qt::CaseInsensitive)) clean.chop(extension.size());
    while (clean.endsWith(QLatin1Char('.'))) clean.chop(1);
    clean = clean.trimmed();
    if (clean.isEmpty()) throw ExchangeError(QStringLiteral("\"%1\" is no name for a preset.").arg(name));
    return clean + extension;
}

QString PresetStore::pathOf(const QString& name) const {
    return QDir(folder_).filePath(cleanName(name));
}

QStringList PresetStore::names() const {
    // Only files with the kind's extension are listed, sorted by name ignoring case; the names
    // keep their extension.
    const QString pattern = kind_ == Kind::Import ? QStringLiteral("*.SMI") : QStringLiteral("*.SME");
    QDir dir(folder_);
    dir.setNameFilters({pattern});
    dir.setFilter(QDir::Files);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    return dir.entryList();
}

void PresetStore::save(const QString& name, const Preset& chosen) const {
    QJsonObject root;
    // The kind tag and the direction let load() refuse files that are not presets, or presets of
    // the other kind.
    root[QStringLiteral("kind")] = kFileKind;
    root[QStringLiteral("version")] = kFileVersion;
    root[QStringLiteral("direction")] = kind_ == Kind::Import ? QStringLiteral("import") : QStringLiteral("export");
    root[QStringLiteral("format")] = chosen.format;
    QJsonObject options;
    const QMap<QString, QString> map = chosen.options.toMap();
    for (auto it = map.begin(); it != map.end(); ++it) options[it.key()] = it.value();
    root[QStringLiteral("options")] = options;
    QJsonArray mapping;
    for (const FieldMapping& m : chosen.mapping)
        mapping.append(QJsonObject{{QStringLiteral("column"), m.column}, {QStringLiteral("field"), m.field}});
    root[QStringLiteral("mapping")] = mapping;

    const QString path = pathOf(name);
    try {
        // The JSON goes to the temporary path and reaches the preset's path only through commit.
        sys::SaveFile save(path);
        QFile file(save.temporaryPath());
        const QByteArray bytes = QJsonDocument(root).toJson();
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
            throw ExchangeError(QStringLiteral("The preset \"%1\" cannot be saved: %2").arg(path, file.errorString()));
        file.close();
        QString error;
        if (!save.commit(&error))
            throw ExchangeError(QStringLiteral("The preset \"%1\" cannot be saved: %2").arg(path, error));
    } catch (const ExchangeError&) {
        throw;
    } catch (const std::runtime_error& e) {
        throw ExchangeError(
            QStringLiteral("The preset \"%1\" cannot be saved: %2").arg(path, QString::fromUtf8(e.what())));
    }
}

Preset PresetStore::load(const QString& name) const {
    const QString path = pathOf(name);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ExchangeError(QStringLiteral("The preset \"%1\" cannot be read: %2").arg(path, file.errorString()));
    // At most 1 MiB of the file is read.
    const QByteArray bytes = file.read(1 << 20);
    const auto damaged = [&path] {
        return ExchangeError(
            QStringLiteral("The preset \"%1\" is damaged or of another kind and was not loaded.").arg(path));
    };
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) throw damaged();
    const QJsonObject root = doc.object();
    const QString direction = kind_ == Kind::Import ? QStringLiteral("import") : QStringLiteral("export");
    // Any missing piece or wrong type refuses the whole file before a Preset is built, so nothing
    // half-read is returned.
    if (root.value(QStringLiteral("kind")).toString() != kFileKind ||
        root.value(QStringLiteral("direction")).toString() != direction ||
        !root.value(QStringLiteral("format")).isString() || !root.value(QStringLiteral("options")).isObject() ||
        !root.value(QStringLiteral("mapping")).isArray())
        throw damaged();
    // A missing version reads as 0 and passes. Only a number larger than the one this code writes
    // is refused, with its own message.
    if (root.value(QStringLiteral("version")).toInt() > kFileVersion)
        throw ExchangeError(
            QStringLiteral("The preset \"%1\" was written by a newer version of the program.").arg(path));
    Preset chosen;
    chosen.format = root.value(QStringLiteral("format")).toString();
    QMap<QString, QString> map;
    const QJsonObject options = root.value(QStringLiteral("options")).toObject();
    for (auto it = options.begin(); it != options.end(); ++it) {
        // Option values must all be strings; fromMap then falls back to the defaults for any it
        // cannot use.
        if (!it.value().isString()) throw damaged();
        map.insert(it.key(), it.value().toString());
    }
    chosen.options = ExchangeOptions::fromMap(map);
    for (const QJsonValue& v : root.value(QStringLiteral("mapping")).toArray()) {
        const QJsonObject m = v.toObject();
        // An entry that is not an object reads as empty and so fails this check.
        if (!m.value(QStringLiteral("column")).isString() || !m.value(QStringLiteral("field")).isString())
            throw damaged();
        chosen.mapping.push_back(
            {m.value(QStringLiteral("column")).toString(), m.value(QStringLiteral("field")).toString()});
    }
    return chosen;
}

void PresetStore::remove(const QString& name) const {
    const QString path = pathOf(name);
    QFile file(path);
    // Removing a preset that does not exist is not an error.
    if (!file.exists()) return;
    if (!file.remove())
        throw ExchangeError(QStringLiteral("The preset \"%1\" cannot be deleted: %2").arg(path, file.errorString()));
}

}  // namespace exchange
