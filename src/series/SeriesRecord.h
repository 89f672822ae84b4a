#pragma once

#include "base/NumberText.h"

#include <QString>
#include <QStringList>
#include <array>
#include <string>

// The five fields of a series record, in file and column order.
enum SeriesField { TitleField = 0, SeasonField, EpisodeField, DownSubField, RankField };
inline constexpr int kFieldCount = 5;
// The byte between two fields, in the database file and in memory.
inline constexpr char kFieldSeparator = '\xA4';

// The fields as code-page bytes: the list keeps them so, which makes sorting
// a plain byte comparison and the database file a plain copy.
using SeriesRecord = std::array<std::string, kFieldCount>;

// The ten rank texts, "*" to "* * * * * * * * * *".
const QStringList& rankTexts();

// The "Down/Sub" text of two counts, e.g. "03/02".
QString downSubText(int downloaded, int subtitled);

// Builds a record from what the entry controls hold. Throws AppError naming
// the first character of the title that the database file cannot hold.
SeriesRecord makeRecord(const QString& title, int season, int episode, int downloaded,
                        int subtitled, const QString& rank);
