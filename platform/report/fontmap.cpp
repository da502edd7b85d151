#include "fontmap.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <memory>

namespace report {

namespace {

// Text is measured at an em of 1000 pixels without hinting (the faces' design widths), then
// scaled to the point size, so that it measures as it prints in a PDF file at any size.
constexpr double kEm = 1000.0;

QString key(const Font& font) {
    return font.family + QLatin1Char('|') + QLatin1Char(font.bold ? 'b' : '-') + QLatin1Char(font.italic ? 'i' : '-');
}

const QFontMetricsF& metrics(const Font& font) {
    thread_local QHash<QString, std::shared_ptr<QFontMetricsF>> cache;
    const QString k = key(font);
    auto it = cache.constFind(k);
    if (it != cache.constEnd()) return **it;
    FontMap::ensureLoaded();
    QFont q = FontMap::qfont(font);
    q.setUnderline(false);
    q.setPixelSize(int(kEm));
    auto m = std::make_shared<QFontMetricsF>(q);
    cache.insert(k, m);
    return *m;
}

double size(const Font& font) {
    return font.size > 0 ? font.size : 10.0;
}

}  // namespace

QString FontMap::family(const QString& designFamily) {
    const QString f = designFamily.trimmed();
    if (f.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0 || f.isEmpty() ||
        f.compare(QLatin1String("Helvetica"), Qt::CaseInsensitive) == 0 ||
        f.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Sans");
    if (f.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0 ||
        f.compare(QLatin1String("Courier"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Mono");
    if (f.compare(QLatin1String("Times New Roman"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Serif");
    return f;
}

QFont FontMap::qfont(const Font& font) {
    QFont f(family(font.family));
    f.setPointSizeF(font.size > 0 ? font.size : 10.0);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::PreferMatch));
    f.setKerning(false);
    return f;
}

double FontMap::textWidth(const Font& font, const QString& text) {
    if (text.isEmpty()) return 0;
    // Glyphs as large as the measuring em are not kept by the font engine, so every measurement
    // loads each glyph from its face again; and reports measure the same texts over and over
    // (captions on every page, the terms wrapped line by line on every bill). The widths at the
    // measuring em are kept per face, until they hold too much text.
    constexpr qsizetype kKeptCharacters = 4 * 1024 * 1024;
    thread_local QHash<QString, QHash<QString, double>> kept;
    thread_local qsizetype keptCharacters = 0;
    QHash<QString, double>& widths = kept[key(font)];
    auto it = widths.constFind(text);
    if (it == widths.constEnd()) {
        if (keptCharacters + text.size() > kKeptCharacters) {
            for (auto& face : kept) face.clear();
            keptCharacters = 0;
        }
        it = widths.insert(text, metrics(font).horizontalAdvance(text));
        keptCharacters += text.size();
    }
    return *it * size(font) / kEm;
}

double FontMap::lineHeight(const Font& font) {
    const QFontMetricsF& m = metrics(font);
    return (m.ascent() + m.descent()) * size(font) / kEm;
}

double FontMap::ascent(const Font& font) {
    return metrics(font).ascent() * size(font) / kEm;
}

void FontMap::ensureLoaded() {
    static const bool loaded = [] {
        const QStringList families = QFontDatabase::families();
        if (families.contains(QStringLiteral("Liberation Sans")) &&
            families.contains(QStringLiteral("Liberation Mono")))
            return true;
        for (const QString& folder : {QStringLiteral("/usr/share/fonts/truetype/liberation2"),
                                      QStringLiteral("/usr/share/fonts/truetype/liberation")}) {
            const QDir dir(folder);
            for (const QString& file : dir.entryList({QStringLiteral("Liberation*.ttf")}, QDir::Files))
                QFontDatabase::addApplicationFont(dir.filePath(file));
        }
        return true;
    }();
    (void)loaded;
}

}  // namespace report
