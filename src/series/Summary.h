#pragma once

#include "series/SeriesList.h"

#include <QString>

struct Summary {
    int records = 0;
    long long seasons = 0;

    QString recordsText() const { return QStringLiteral("Records: %1").arg(records); }
    QString seasonsText() const { return QStringLiteral("Seasson all: %1").arg(seasons); }
};

// Counts the rows and adds up their seasons. Throws AppError "'x' is not a
// valid integer value" for a season that is not a whole number.
Summary computeSummary(const SeriesList& list);
