#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <initializer_list>
#include <span>

// A writer of the Prometheus text exposition format (version 0.0.4), the format the node
// exporter's textfile collector reads. Only what the kiosk's metrics need: HELP and TYPE lines,
// samples with escaped labels, and histograms. Metric and label names are the caller's
// constants and must already be valid names; label values and help texts may be anything.
namespace prometheus
{

struct Label {
    const char *name;
    QString value;
};
using Labels = std::initializer_list<Label>;

// A label value with backslash, double quote and line feed escaped.
QByteArray escapeLabelValue(QStringView value);
// A HELP text with backslash and line feed escaped (quotes stay as they are there).
QByteArray escapeHelp(QStringView text);
// A sample value: integral values without a fraction, +Inf, -Inf, NaN, otherwise the shortest
// text that reads back as the same double.
QByteArray formatValue(double value);

class TextWriter
{
public:
    // Starts a metric family: its HELP and TYPE lines. type is counter, gauge or histogram.
    void family(const char *name, const char *type, QStringView help);
    void sample(const char *name, Labels labels, double value);
    void sample(const char *name, Labels labels, quint64 value);

    // A whole histogram family: cumulative _bucket lines for each upper bound and +Inf, then
    // _sum and _count. counts[i] is the number of observations that fell in bucket i alone
    // (above bounds[i - 1], at most bounds[i]); counts has one more entry than bounds, for the
    // observations above the last bound.
    void histogram(const char *name, QStringView help, std::span<const double> bounds,
        std::span<const quint64> counts, double sum);

    const QByteArray &text() const { return m_text; }

private:
    void sampleStart(const char *name, const char *suffix, Labels labels);

    QByteArray m_text;
};

} // namespace prometheus
