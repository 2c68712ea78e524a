// The file's path is worked out at each call rather than left to QSettings, which
// reads XDG_CONFIG_HOME once per process.
#include "platform/settings/settings.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <atomic>
#include <cerrno>
#include <cstdio>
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

QString OrganisationDirectory(const char* organisation) {
  return ConfigDirectory() + QLatin1Char('/') + QString::fromUtf8(organisation);
}

QString SettingsFile(const char* organisation, const char* application) {
  return OrganisationDirectory(organisation) + QLatin1Char('/') + QString::fromUtf8(application) +
         QStringLiteral(".conf");
}

// True when nothing is at path yet, or a regular file of at most kMaxProfileBytes
// is (a symbolic link is followed; one that leads nowhere is refused).
// A file past the limit is most likely the user's by mistake: they are told once.
bool IsSafeToOpen(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  struct stat link;
  if (lstat(name.constData(), &link) != 0) return errno == ENOENT;
  struct stat target;
  if (stat(name.constData(), &target) != 0 || !S_ISREG(target.st_mode)) return false;
  if (target.st_size <= kMaxProfileBytes) return true;
  static std::atomic<bool> warned{false};
  if (!warned.exchange(true)) {
    std::fprintf(stderr, "Settings file %s is larger than %lld KiB: ignored\n", name.constData(),
                 kMaxProfileBytes / 1024);
  }
  return false;
}

// The store's own lock file beside the profile is read too, when one is left over.
bool ProfileIsSafe(const QString& path) { return IsSafeToOpen(path) && IsSafeToOpen(path + ".lock"); }

}  // namespace

int WriteProfileSetting(const char* organisation, const char* application, const char* section,
                        const char* entry, const char* value) {
  if (IsEmpty(organisation) || IsEmpty(application) || IsEmpty(section) || IsEmpty(entry)) return 0;
  if (!QDir().mkpath(OrganisationDirectory(organisation))) return 0;
  const QString path = SettingsFile(organisation, application);
  if (!ProfileIsSafe(path)) return 0;
  QSettings settings(path, QSettings::IniFormat);
  const QString key = QString::fromUtf8(section) + QLatin1Char('/') + QString::fromUtf8(entry);
  const QString text = QString::fromUtf8(value != nullptr ? value : "");
  // Writing replaces the whole file and drops the user's comments and layout: a
  // value that is already there leaves the file alone.
  const QVariant stored = settings.value(key);
  if (stored.isValid() && stored.toString() == text && settings.status() == QSettings::NoError) return 1;
  settings.setValue(key, text);
  settings.sync();
  return settings.status() == QSettings::NoError ? 1 : 0;
}

int ReadProfileSetting(const char* organisation, const char* application, const char* section,
                       const char* entry, char* value, int size) {
  if (IsEmpty(organisation) || IsEmpty(application) || IsEmpty(section) || IsEmpty(entry)) return 0;
  if (value == nullptr || size <= 0) return 0;
  const QString path = SettingsFile(organisation, application);
  if (!QFile::exists(path) || !ProfileIsSafe(path)) return 0;
  QSettings settings(path, QSettings::IniFormat);
  const QVariant stored =
      settings.value(QString::fromUtf8(section) + QLatin1Char('/') + QString::fromUtf8(entry));
  if (!stored.isValid()) return 0;
  const QByteArray text = stored.toString().toUtf8();
  if (text.size() >= size) return 0;
  std::memcpy(value, text.constData(), static_cast<size_t>(text.size()) + 1);
  return 1;
}

int ReadProfileSection(const char* organisation, const char* application, const char* section,
                       std::vector<std::pair<std::string, std::string>>* entries) {
  entries->clear();
  if (IsEmpty(organisation) || IsEmpty(application) || IsEmpty(section)) return 0;
  const QString path = SettingsFile(organisation, application);
  if (!QFile::exists(path)) return 1;
  if (!ProfileIsSafe(path)) return 0;
  QSettings settings(path, QSettings::IniFormat);
  settings.beginGroup(QString::fromUtf8(section));
  for (const QString& key : settings.childKeys()) {
    entries->emplace_back(key.toStdString(), settings.value(key).toString().toStdString());
  }
  return 1;
}

int WriteProfileSection(const char* organisation, const char* application, const char* section,
                        const std::vector<std::pair<std::string, std::string>>& entries) {
  if (IsEmpty(organisation) || IsEmpty(application) || IsEmpty(section)) return 0;
  if (!QDir().mkpath(OrganisationDirectory(organisation))) return 0;
  const QString path = SettingsFile(organisation, application);
  if (!ProfileIsSafe(path)) return 0;
  QSettings settings(path, QSettings::IniFormat);
  settings.remove(QString::fromUtf8(section));
  settings.beginGroup(QString::fromUtf8(section));
  for (const auto& [name, value] : entries) {
    settings.setValue(QString::fromStdString(name), QString::fromStdString(value));
  }
  settings.endGroup();
  settings.sync();
  return settings.status() == QSettings::NoError ? 1 : 0;
}
