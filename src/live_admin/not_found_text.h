#pragma once

#include "metrics/not_found_report.h"

#include <QString>

// `price-checker-admin report not-found` as printed: one line per code, most often first:
// code, tab, count since the day asked for, tab, last time (ISO 8601, this computer's time).
inline QString notFoundText(const NotFoundReport &report, const QDate &since)
{
    QString text;
    for (const NotFoundReport::Row &row : report.rows(since)) {
        text += row.code + u'\t' + QString::number(row.count) + u'\t'
            + row.last.toString(Qt::ISODate) + u'\n';
    }
    return text;
}
