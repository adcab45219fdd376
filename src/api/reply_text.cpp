#include "api/reply_text.h"

#include "api/api_failure.h"
#include "log/log_quote.h"

#include <array>

std::optional<qsizetype> firstInvalidUtf8(QByteArrayView bytes)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        const unsigned char lead = data[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        unsigned char low = 0x80; // bounds of the second byte exclude overlongs and surrogates
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else {
            return i;
        }
        if (i + length > size)
            return i;
        if (data[i + 1] < low || data[i + 1] > high)
            return i;
        for (int k = 2; k < length; ++k) {
            if (data[i + k] < 0x80 || data[i + k] > 0xBF)
                return i;
        }
        i += length;
    }
    return std::nullopt;
}

QString decodeUtf8Strict(QByteArrayView bytes)
{
    if (const auto bad = firstInvalidUtf8(bytes))
        throw ApiFailure(FailureWords {
            QT_TRANSLATE_NOOP("ApiFailure", "the reply is not valid UTF-8 (byte %1)"),
            { QString::number(*bad) } });
    return QString::fromUtf8(bytes);
}

namespace
{
bool isTokenChar(char c)
{
    static constexpr std::string_view specials = "!#$%&'*+-.^_`|~";
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
        || specials.find(c) != std::string_view::npos;
}

// A cursor over a header value following the media-type grammar of HTTP.
class MediaTypeParser
{
public:
    explicit MediaTypeParser(const QByteArray &text)
        : m_text(text)
    {
    }

    QString charset()
    {
        skipBlanks();
        token();
        expect('/');
        token();
        QString charset;
        bool seenCharset = false;
        while (true) {
            skipBlanks();
            if (atEnd())
                break;
            expect(';');
            skipBlanks();
            if (atEnd() || peek() == ';')
                continue;
            const QByteArray name = token();
            expect('=');
            const QByteArray value = peek() == '"' ? quoted() : token();
            if (!seenCharset && name.compare("charset", Qt::CaseInsensitive) == 0) {
                charset = QString::fromLatin1(value);
                seenCharset = true;
            }
        }
        return charset;
    }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    char peek() const { return atEnd() ? '\0' : m_text.at(m_pos); }

    [[noreturn]] void fail() const
    {
        throw ApiFailure(FailureWords {
            QT_TRANSLATE_NOOP("ApiFailure", "the Content-Type \"%1\" is not a media type"),
            { QString::fromLatin1(m_text) } });
    }

    void skipBlanks()
    {
        while (peek() == ' ' || peek() == '\t')
            ++m_pos;
    }

    void expect(char c)
    {
        if (peek() != c)
            fail();
        ++m_pos;
    }

    QByteArray token()
    {
        const qsizetype start = m_pos;
        while (!atEnd() && isTokenChar(peek()))
            ++m_pos;
        if (m_pos == start)
            fail();
        return m_text.mid(start, m_pos - start);
    }

    QByteArray quoted()
    {
        QByteArray value;
        expect('"');
        while (true) {
            if (atEnd())
                fail();
            char c = m_text.at(m_pos++);
            if (c == '"')
                return value;
            if (c == '\\') {
                if (atEnd())
                    fail();
                c = m_text.at(m_pos++);
            }
            value += c;
        }
    }

    const QByteArray &m_text;
    qsizetype m_pos = 0;
};

enum class Charset { Utf8, Latin1, Ascii };

// Registered names and aliases of the three character sets that are decoded as named.
Charset charsetNamed(const QString &name)
{
    static const std::array utf8 = { "utf-8", "csutf8" };
    static const std::array latin1 = { "iso-8859-1", "iso_8859-1:1987", "iso-ir-100", "iso_8859-1",
        "latin1", "l1", "ibm819", "cp819", "csisolatin1" };
    static const std::array ascii = { "us-ascii", "iso-ir-6", "ansi_x3.4-1968", "ansi_x3.4-1986",
        "iso_646.irv:1991", "iso646-us", "us", "ibm367", "cp367", "csascii" };
    const QString lower = name.toLower();
    const auto in = [&lower](const auto &names) {
        for (const char *n : names) {
            if (lower == QLatin1StringView(n))
                return true;
        }
        return false;
    };
    if (in(utf8))
        return Charset::Utf8;
    if (in(ascii))
        return Charset::Ascii;
    if (in(latin1))
        return Charset::Latin1;
    // An unknown name is read as Latin-1 as well, which decodes any byte.
    return Charset::Latin1;
}
} // namespace

QString mediaTypeCharset(const QByteArray &contentType)
{
    return MediaTypeParser(contentType).charset();
}

QString rawReplyText(const ApiReply &reply)
{
    const QString charset = reply.contentType ? mediaTypeCharset(*reply.contentType) : QString();
    switch (charsetNamed(charset)) {
    case Charset::Utf8:
        return decodeUtf8Strict(reply.body);
    case Charset::Ascii:
        for (qsizetype i = 0; i < reply.body.size(); ++i) {
            if (static_cast<unsigned char>(reply.body.at(i)) > 127)
                throw ApiFailure(FailureWords {
                    QT_TRANSLATE_NOOP("ApiFailure", "the reply is not US-ASCII (byte %1)"),
                    { QString::number(i) } });
        }
        return QString::fromLatin1(reply.body);
    case Charset::Latin1:
        break;
    }
    return QString::fromLatin1(reply.body);
}

namespace
{
constexpr int maxReplyDepth = 64;
} // namespace

nlohmann::ordered_json readApiReply(const ApiReply &reply)
{
    using json = nlohmann::ordered_json;
    if (const auto bad = firstInvalidUtf8(reply.body))
        throw ApiFailure(FailureWords {
            QT_TRANSLATE_NOOP("ApiFailure", "the reply is not valid UTF-8 (byte %1)"),
            { QString::number(*bad) } });
    // The parser takes a zero byte for the end of the text, so "123" followed by one and any
    // garbage would pass; JSON has no place for a raw zero byte.
    if (const qsizetype zero = reply.body.indexOf('\0'); zero >= 0)
        throw ApiFailure(FailureWords {
            QT_TRANSLATE_NOOP("ApiFailure", "the reply is not JSON: a zero byte at %1"),
            { QString::number(zero) } });
    try {
        // Copying, printing and comparing a value recurse once per level, so a reply nested
        // deeper than any real envelope is refused while it is read.
        return json::parse(
            reply.body.cbegin(), reply.body.cend(), [](int depth, json::parse_event_t, json &) {
                if (depth > maxReplyDepth) {
                    throw ApiFailure(
                        FailureWords { QT_TRANSLATE_NOOP("ApiFailure",
                                           "the reply is nested deeper than %1 levels"),
                            { QString::number(maxReplyDepth) } });
                }
                return true;
            });
    } catch (const json::exception &e) { // parse errors, and numbers out of range
        // The parser quotes the token it stopped at, which can be most of the body.
        throw ApiFailure(
            FailureWords { QT_TRANSLATE_NOOP("ApiFailure", "the reply is not JSON: %1"),
                { quotedForLog(QString::fromUtf8(e.what())) } });
    }
}
