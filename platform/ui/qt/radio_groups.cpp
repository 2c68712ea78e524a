#include "platform/ui/qt/radio_groups.h"

#include <QAbstractButton>

void RadioGroups::Add(QAbstractButton* radio, int group, bool tabStop) {
  m_members.push_back({radio, group, tabStop});
}

void RadioGroups::UncheckOthers(const QAbstractButton& clicked, int group) {
  for (const Member& member : m_members) {
    if (member.radio != &clicked && member.group == group) member.radio->setChecked(false);
  }
}

void RadioGroups::PlaceTabStop(int group) {
  QAbstractButton* templateStop = nullptr;
  QAbstractButton* checked = nullptr;
  for (const Member& member : m_members) {
    if (member.group != group) continue;
    if (templateStop == nullptr && member.tabStop) templateStop = member.radio;
    if (checked == nullptr && member.radio->isChecked()) checked = member.radio;
  }
  if (templateStop == nullptr) return;
  QAbstractButton* stop = checked != nullptr ? checked : templateStop;
  for (const Member& member : m_members) {
    if (member.group == group)
      member.radio->setFocusPolicy(member.radio == stop ? Qt::StrongFocus : Qt::ClickFocus);
  }
}

QAbstractButton* RadioGroups::Next(const QAbstractButton& from, int group, bool forward) const {
  std::vector<QAbstractButton*> members;
  for (const Member& member : m_members) {
    if (member.group == group) members.push_back(member.radio);
  }
  const auto count = static_cast<int>(members.size());
  int at = 0;
  while (at < count && members[static_cast<size_t>(at)] != &from) ++at;
  if (at == count) return nullptr;
  for (int step = 1; step < count; ++step) {
    const int index = ((at + (forward ? step : -step)) % count + count) % count;
    QAbstractButton* radio = members[static_cast<size_t>(index)];
    if (radio->isEnabled() && !radio->isHidden()) return radio;
  }
  return members[static_cast<size_t>(at)];
}
