#pragma once
// A dialog's radio groups, by the template's rule (WS_GROUP, template order) rather
// than Qt's auto-exclusion: a click unchecks the rest of its group, a group with a
// tab stop keeps exactly one, and the arrow keys move within a group.
#include <vector>

class QAbstractButton;

class RadioGroups {
 public:
  // In template order; tabStop when the template gave the button WS_TABSTOP.
  void Add(QAbstractButton* radio, int group, bool tabStop);
  void Clear() { m_members.clear(); }

  void UncheckOthers(const QAbstractButton& clicked, int group);
  // The group's tab stop is on its checked button, else on the button the template
  // gave WS_TABSTOP; a group without one has none. Called whenever a check changes.
  void PlaceTabStop(int group);
  // The next (or previous) enabled, shown radio of from's group, wrapping; from
  // itself when it is the only one; nullptr when from is not a member.
  QAbstractButton* Next(const QAbstractButton& from, int group, bool forward) const;

 private:
  struct Member {
    QAbstractButton* radio;
    int group;
    bool tabStop;
  };
  std::vector<Member> m_members;
};
