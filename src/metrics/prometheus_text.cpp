#include "metrics/prometheus_text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace prometheus
{

namespace
{
// Escapes on the UTF-8 bytes: the escaped characters are ASCII, which never occurs inside a
// multi-byte sequence, and a character outside the BMP stays whole.
QByteArray escaped(QStringView text, bool quote)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size());
    for (const char c : utf8) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (quote && c == '"')
            out += "\\\"";
        else
            out += c;
    }
    return out;
}
} // namespace

QByteArray escapeLabelValue(QStringView value)
{
    return escaped(value, true);
}

QByteArray escapeHelp(QStringView text)
{
    return escaped(text, false);
}

QByteArray formatValue(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "+Inf" : "-Inf";
    // Integral values (counts, timestamps in whole seconds) read best without an exponent.
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        return QByteArray::number(qint64(value));
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QByteArray(buffer, int(result.ptr - buffer));
}

void TextWriter::family(const char *name, const char *type, QStringView help)
{
    m_text += "# HELP ";
    m_text += name;
    m_text += ' ';
    m_text += escapeHelp(help);
    m_text += "\n# TYPE ";
    m_text += name;
    m_text += ' ';
    m_text += type;
    m_text += '\n';
}

void TextWriter::sampleStart(const char *name, const char *suffix, Labels labels)
{
    m_text += name;
    m_text += suffix;
    if (labels.size() > 0) {
        m_text += '{';
        bool first = true;
        for (const Label &label : labels) {
            if (!first)
                m_text += ',';
            first = false;
            m_text += label.name;
            m_text += "=\"";
            m_text += escapeLabelValue(label.value);
            m_text += '"';
        }
        m_text += '}';
    }
    m_text += ' ';
}

void TextWriter::sample(const char *name, Labels labels, double value)
{
    sampleStart(name, "", labels);
    m_text += formatValue(value);
    m_text += '\n';
}

void TextWriter::sample(const char *name, Labels labels, quint64 value)
{
    sampleStart(name, "", labels);
    m_text += QByteArray::number(value);
    m_text += '\n';
}

void TextWriter::histogram(const char *name, QStringView help, std::span<const double> bounds,
    std::span<const quint64> counts, double sum)
{
    family(name, "histogram", help);
    quint64 cumulative = 0;
    for (std::size_t i = 0; i <= bounds.size(); ++i) {
        cumulative += i < counts.size() ? counts[i] : 0;
        const double bound
            = i < bounds.size() ? bounds[i] : std::numeric_limits<double>::infinity();
        sampleStart(name, "_bucket", { { "le", QString::fromLatin1(formatValue(bound)) } });
        m_text += QByteArray::number(cumulative);
        m_text += '\n';
    }
    sampleStart(name, "_sum", {});
    m_text += formatValue(sum);
    m_text += '\n';
    sampleStart(name, "_count", {});
    m_text += QByteArray::number(cumulative);
    m_text += '\n';
}

} // namespace prometheus
