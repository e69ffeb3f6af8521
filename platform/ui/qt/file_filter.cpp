/*
 * Splits a '|'-separated filter into description and pattern pairs, rebuilding each as one Qt name
 * filter, and separately strips a default extension to its bare suffix.
 */
#include "file_filter.h"

#include <QRegularExpression>

namespace ui::qt {
namespace {

// Duplicates are dropped in order: "*.mdb;*.txt" gives "*.mdb *.MDB *.txt *.TXT", while "*.*"
// stays single.
QString PatternsOf(const QString& patterns) {
  QStringList result;
  for (const QString& pattern : patterns.split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts)) {
    for (const QString& variant : {pattern, pattern.toLower(), pattern.toUpper()}) {
      if (!result.contains(variant)) result << variant;
    }
  }
  return result.join(QLatin1Char(' '));
}

// "Databases (*.mdb)" → "Databases": the patterns are shown once, from the filter's own list.
QString NameWithoutPatterns(QString name) {
  // Anchored at the end, so "Data (old) (*.mdb)" loses just its last group.
  static const QRegularExpression trailing(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
  name.remove(trailing);
  return name.trimmed();
}

}  // namespace

QStringList NameFilters(const CString& filter) {
  const QStringList parts = QString::fromUtf8(filter.GetString()).split(QLatin1Char('|'));
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty() && parts[i + 1].isEmpty()) break;  // the closing "||"
    const QString patterns = PatternsOf(parts[i + 1]);
    // A skipped pair shifts later ones, so positions in the result can differ from those in the
    // filter.
    if (patterns.isEmpty()) continue;
    QString name = NameWithoutPatterns(parts[i]);
    filters << (name.isEmpty() ? patterns : name + QStringLiteral(" (") + patterns + QLatin1Char(')'));
  }
  return filters;
}

QString DefaultSuffix(const CString& defaultExtension) {
  // "*.*" is stripped to an empty suffix.
  QString suffix = QString::fromUtf8(defaultExtension.GetString());
  while (suffix.startsWith(QLatin1Char('*')) || suffix.startsWith(QLatin1Char('.'))) suffix.remove(0, 1);
  return suffix;
}

}  // namespace ui::qt
