#include "platform/exchange/textcodec.h"

#include "platform/exchange/exchangeerror.h"

#include <QStringDecoder>
#include <QUtf8StringView>
#include <cerrno>
#include <iconv.h>

namespace exchange {

namespace {

// One conversion descriptor of glibc's iconv, closed on every way out.
class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw ExchangeError(QStringLiteral("The character set conversion from %1 to %2 is not available.")
                                    .arg(QLatin1String(from), QLatin1String(to)));
    }
    ~Iconv() { iconv_close(cd_); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // Converts as much as it can; returns false at a sequence the target cannot take (EILSEQ),
    // with `in` on it.
    bool convert(char*& in, std::size_t& inLeft, QByteArray& out) {
        char buffer[4096];
        while (inLeft > 0) {
            char* o = buffer;
            std::size_t oLeft = sizeof buffer;
            const std::size_t r = iconv(cd_, &in, &inLeft, &o, &oLeft);
            out.append(buffer, qsizetype(o - buffer));
            if (r != std::size_t(-1)) continue;
            if (errno == E2BIG) continue;
            return false;  // EILSEQ or EINVAL: the caller decides
        }
        return true;
    }

private:
    iconv_t cd_;
};

// The length of the UTF-8 sequence a lead byte starts (1 for a stray byte).
int sequenceLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

bool isValidUtf8(const QByteArray& bytes) {
    // Checked in place: nothing is decoded for the check.
    return QUtf8StringView(bytes).isValidUtf8();
}

QString decodeWindows1252(const QByteArray& bytes) {
    Iconv cd("UTF-8", "WINDOWS-1252");
    QByteArray copy = bytes;
    char* in = copy.data();
    std::size_t left = std::size_t(copy.size());
    QByteArray out;
    while (!cd.convert(in, left, out)) {
        // 0x81, 0x8D, 0x8F, 0x90, 0x9D: the set defines no character; keep the byte's own number.
        out.append(QString(QChar(static_cast<unsigned char>(*in))).toUtf8());
        ++in;
        --left;
    }
    return QString::fromUtf8(out);
}

QString decodeText(const QByteArray& bytes) {
    if (isValidUtf8(bytes)) {
        QString text = QString::fromUtf8(bytes);
        if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
        return text;
    }
    return decodeWindows1252(bytes);
}

QByteArray encodeWindows1252(const QString& text, qint64* replaced) {
    // Windows-1252 holds ASCII and U+00A0 to U+00FF at their own numbers, as Latin-1 does: such
    // text (nearly every value) is written as Latin-1, without the converter.
    bool latin1 = true;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80 && (u < 0xA0 || u > 0xFF)) {
            latin1 = false;
            break;
        }
    }
    if (latin1) return text.toLatin1();
    QByteArray utf8 = text.toUtf8();
    Iconv cd("WINDOWS-1252", "UTF-8");
    char* in = utf8.data();
    std::size_t left = std::size_t(utf8.size());
    QByteArray out;
    out.reserve(utf8.size());
    while (!cd.convert(in, left, out)) {
        const std::size_t skip =
            std::min<std::size_t>(left, std::size_t(sequenceLength(static_cast<unsigned char>(*in))));
        in += skip;
        left -= skip;
        out.append('?');
        if (replaced) ++*replaced;
    }
    return out;
}

}  // namespace exchange
