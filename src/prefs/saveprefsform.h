#pragma once
// The modal question asked at closing time when no save mode was chosen: keep the preferences
// in the user's settings, in an ini file beside the program, or nowhere.

#include "prefs/prefsplaces.h"

#include <QDialog>

class QPushButton;
class TLinkEdit;

class TSavePrefsForm : public QDialog {
  Q_OBJECT

public:
  explicit TSavePrefsForm(QWidget *parent = nullptr);

  // The caption becomes "Enregistrement des préférences de <title>".
  void SetTitle(const QString &title);
  // Shows the dialog modally; true when it was closed by one of the three buttons.
  bool Execute();

  bool Accepted() const { return m_accepted; }
  TSavePreferences ChosenMode() const { return m_chosen; }

  QPushButton *NormalBtn() const { return m_normalBtn; }
  QPushButton *PortableBtn() const { return m_portableBtn; }
  QPushButton *AucunBtn() const { return m_aucunBtn; }
  TLinkEdit *LinkEdit1() const { return m_linkEdit1; }

  static const QString kExplanation;

private:
  void Choose(TSavePreferences mode);

  TLinkEdit *m_linkEdit1;
  QPushButton *m_normalBtn;
  QPushButton *m_portableBtn;
  QPushButton *m_aucunBtn;
  bool m_accepted = false;
  TSavePreferences m_chosen = TSavePreferences::spNone;
};
