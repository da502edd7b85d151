/*
 * Turns text into Code 39 bar geometry by looking up each character in a fixed table of
 * nine-element patterns. encodable() reduces the data to what the table holds. bars() wraps the
 * data in '*' and walks every pattern left to right to place the bars. symbolWidth() computes the
 * same total width by arithmetic, without building the bars.
 */
#include "code39.h"

#include <QHash>
#include <algorithm>

namespace report {

namespace {

// The published table: nine elements per character, bar first, bars and spaces alternating;
// 'w' wide, 'n' narrow.
struct Entry {
    char c;
    const char* pattern;
};
constexpr Entry kTable[] = {
    {'0', "nnnwwnwnn"}, {'1', "wnnwnnnnw"}, {'2', "nnwwnnnnw"}, {'3', "wnwwnnnnn"}, {'4', "nnnwwnnnw"},
    {'5', "wnnwwnnnn"}, {'6', "nnwwwnnnn"}, {'7', "nnnwnnwnw"}, {'8', "wnnwnnwnn"}, {'9', "nnwwnnwnn"},
    {'A', "wnnnnwnnw"}, {'B', "nnwnnwnnw"}, {'C', "wnwnnwnnn"}, {'D', "nnnnwwnnw"}, {'E', "wnnnwwnnn"},
    {'F', "nnwnwwnnn"}, {'G', "nnnnnwwnw"}, {'H', "wnnnnwwnn"}, {'I', "nnwnnwwnn"}, {'J', "nnnnwwwnn"},
    {'K', "wnnnnnnww"}, {'L', "nnwnnnnww"}, {'M', "wnwnnnnwn"}, {'N', "nnnnwnnww"}, {'O', "wnnnwnnwn"},
    {'P', "nnwnwnnwn"}, {'Q', "nnnnnnwww"}, {'R', "wnnnnnwwn"}, {'S', "nnwnnnwwn"}, {'T', "nnnnwnwwn"},
    {'U', "wwnnnnnnw"}, {'V', "nwwnnnnnw"}, {'W', "wwwnnnnnn"}, {'X', "nwnnwnnnw"}, {'Y', "wwnnwnnnn"},
    {'Z', "nwwnwnnnn"}, {'-', "nwnnnnwnw"}, {'.', "wwnnnnwnn"}, {' ', "nwwnnnwnn"}, {'$', "nwnwnwnnn"},
    {'/', "nwnwnnnwn"}, {'+', "nwnnnwnwn"}, {'%', "nnnwnwnwn"}, {'*', "nwnnwnwnn"},
};

// Linear, case-sensitive search of the table; callers upper-case first, and any character not in
// the table gives nullptr.
const char* lookup(QChar c) {
    const char16_t u = c.unicode();
    for (const Entry& e : kTable)
        if (char16_t(e.c) == u) return e.pattern;
    return nullptr;
}

double clampRatio(double ratio) {
    // A ratio of 4 becomes 3.0 and 1.5 becomes 2.0; bars() and symbolWidth() both go through here,
    // so they agree on the wide width.
    return std::clamp(ratio, 2.0, 3.0);
}

}  // namespace

QString Code39::encodable(const QString& data) {
    QString out;
    out.reserve(data.size());
    for (QChar c : data.toUpper())
        if (c != QLatin1Char('*') && lookup(c)) out += c;
    return out;
}

QString Code39::pattern(QChar c) {
    const char* p = lookup(c.toUpper());
    return p ? QString::fromLatin1(p) : QString();
}

QVector<Code39::Bar> Code39::bars(const QString& data, double narrow, double ratio) {
    const double wide = narrow * clampRatio(ratio);
    const QString symbol = QLatin1Char('*') + encodable(data) + QLatin1Char('*');
    QVector<Bar> out;
    // Five bars per character, counting start and stop.
    out.reserve(symbol.size() * 5);
    double x = 0;
    for (int i = 0; i < symbol.size(); ++i) {
        if (i > 0) x += narrow;  // the gap between characters
        // Never null: every character of symbol either passed encodable() or is the table's '*'.
        const char* p = lookup(symbol[i]);
        for (int e = 0; e < 9; ++e) {
            const double w = p[e] == 'w' ? wide : narrow;
            // Even elements 0, 2, 4, 6 and 8 are bars; the odd ones are spaces and only advance x.
            if (e % 2 == 0) out.push_back({x, w});
            x += w;
        }
    }
    return out;
}

double Code39::symbolWidth(const QString& data, double narrow, double ratio) {
    // Example: data "A", narrow 1, ratio 3 gives 3 characters of 6 + 9 = 15 each, so 45 plus 2
    // gaps = 47.
    const int chars = int(encodable(data).size()) + 2;
    // Each character: six narrow and three wide elements; one narrow gap between characters.
    return chars * (6 * narrow + 3 * narrow * clampRatio(ratio)) + (chars - 1) * narrow;
}

}  // namespace report
