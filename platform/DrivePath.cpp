// Mapping of the fixed "c:/..." paths to this machine's files.
#include "DrivePath.h"

#include <QCoreApplication>
#include <QDir>

namespace platform {

QString driveCFolder() {
  const QString bin = QCoreApplication::applicationDirPath();
  return QDir::cleanPath(bin + QStringLiteral("/../share/zarvo/drive_c"));
}

QString mapDrivePath(const QString& windowsPath, const QString& driveC) {
  QString p = windowsPath;
  p.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (p.size() >= 3 && p[0].toLower() == QLatin1Char('c') && p[1] == QLatin1Char(':') &&
      p[2] == QLatin1Char('/')) {
    return QDir::cleanPath(driveC + QLatin1Char('/') + p.mid(3));
  }
  return windowsPath;
}

QString mapDrivePath(const QString& windowsPath) {
#ifdef Q_OS_WIN
  return windowsPath;
#else
  return mapDrivePath(windowsPath, driveCFolder());
#endif
}

}  // namespace platform
