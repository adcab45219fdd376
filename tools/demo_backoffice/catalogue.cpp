#include "catalogue.h"

#include <QFile>
#include <stdexcept>

QList<QStringList> parseCsv(const QString &text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row << field;
            field.clear();
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            row << field;
            field.clear();
            rows << row;
            row.clear();
        } else {
            field += c;
        }
    }
    if (!field.isEmpty() || !row.isEmpty())
        rows << (row << field);
    return rows;
}

namespace
{
const char *const priceNames[] = { "Розничная цена", "Оптовая цена", "Цена по карте" };

qint64 integerField(const QString &text, qsizetype line)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok)
        throw std::runtime_error(
            "line " + std::to_string(line) + ": \"" + text.toStdString() + "\" is not an integer");
    return value;
}

// Whole amounts stay JSON integers and the others become fractions, as a real server sends.
nlohmann::ordered_json amount(const QString &text, qsizetype line)
{
    bool ok = false;
    const qint64 whole = text.toLongLong(&ok);
    if (ok)
        return whole;
    const double value = text.toDouble(&ok);
    if (!ok)
        throw std::runtime_error(
            "line " + std::to_string(line) + ": \"" + text.toStdString() + "\" is not an amount");
    return value;
}
} // namespace

Catalogue Catalogue::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            "cannot read " + path.toStdString() + ": " + file.errorString().toStdString());
    const QList<QStringList> rows = parseCsv(QString::fromUtf8(file.readAll()));
    Catalogue catalogue;
    for (qsizetype i = 1; i < rows.size(); ++i) { // row 0 names the columns
        const QStringList &row = rows[i];
        const qsizetype line = i + 1;
        if (row.size() == 1 && row[0].isEmpty())
            continue;
        if (row.size() != 10)
            throw std::runtime_error("line " + std::to_string(line) + ": 10 columns expected");
        if (row[0] == u"branch") {
            catalogue.branches.push_back({ { "id", integerField(row[1], line) },
                { "name", row[4].toStdString() }, { "comment", "" },
                { "address", row[5].toStdString() }, { "inn", row[2].toStdString() },
                { "price_type", integerField(row[6], line) } });
        } else if (row[0] == u"item") {
            nlohmann::ordered_json prices = nlohmann::ordered_json::array();
            for (int k = 0; k < 3; ++k) {
                if (!row[7 + k].isEmpty()) {
                    prices.push_back({ { "id", k + 1 }, { "name", priceNames[k] },
                        { "type", k + 1 }, { "value", amount(row[7 + k], line) } });
                }
            }
            catalogue.items.insert(row[2],
                { { "id", integerField(row[1], line) }, { "name", row[4].toStdString() },
                    { "sku", row[3].toStdString() }, { "unit_type", integerField(row[6], line) },
                    { "price_type", 1 }, { "prices", prices } });
        } else {
            throw std::runtime_error(
                "line " + std::to_string(line) + ": unknown kind \"" + row[0].toStdString() + "\"");
        }
    }
    return catalogue;
}
