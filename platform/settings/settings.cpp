// The file's path is worked out at each write rather than left to QSettings, which
// reads XDG_CONFIG_HOME once per process.
#include "platform/settings/settings.h"

#include <QDir>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <cstdlib>
#include <cstring>

namespace {

bool IsEmpty(const char* text) { return text == nullptr || *text == '\0'; }

QString ConfigDirectory() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // Only an absolute XDG_CONFIG_HOME counts; a relative one is to be ignored.
  if (!IsEmpty(xdg) && xdg[0] == '/') return QString::fromLocal8Bit(xdg);
  return QDir::homePath() + QStringLiteral("/.config");
}

QString SettingsFile(const char* organisation, const char* application) {
  return ConfigDirectory() + QLatin1Char('/') + QString::fromUtf8(organisation) + QLatin1Char('/') +
         QString::fromUtf8(application) + QStringLiteral(".conf");
}

}  // namespace

int WriteProfileSetting(const char* organisation, const char* application, const char* section,
                        const char* entry, const char* value) {
  if (IsEmpty(organisation) || IsEmpty(application) || IsEmpty(section) || IsEmpty(entry)) return 0;
  const QString directory = ConfigDirectory() + QLatin1Char('/') + QString::fromUtf8(organisation);
  if (!QDir().mkpath(directory)) return 0;
  QSettings settings(directory + QLatin1Char('/') + QString::fromUtf8(application) + QStringLiteral(".conf"),
                     QSettings::IniFormat);
  settings.setValue(QString::fromUtf8(section) + QLatin1Char('/') + QString::fromUtf8(entry),
                    QString::fromUtf8(value != nullptr ? value : ""));
  settings.sync();
  return settings.status() == QSettings::NoError ? 1 : 0;
}

int ReadProfileSetting(const char* organisation, const char* application, const char* section,
                       const char* entry, char* value, int size) {
  if (IsEmpty(organisation) || IsEmpty(application) || IsEmpty(section) || IsEmpty(entry)) return 0;
  if (value == nullptr || size <= 0) return 0;
  QSettings settings(SettingsFile(organisation, application), QSettings::IniFormat);
  const QVariant stored =
      settings.value(QString::fromUtf8(section) + QLatin1Char('/') + QString::fromUtf8(entry));
  if (!stored.isValid()) return 0;
  const QByteArray text = stored.toString().toUtf8();
  if (text.size() >= size) return 0;
  std::memcpy(value, text.constData(), static_cast<size_t>(text.size()) + 1);
  return 1;
}
