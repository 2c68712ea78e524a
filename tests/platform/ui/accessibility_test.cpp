// What assistive technology is told about a dialog: its items in template order,
// the names given to them, a trackbar's value as the program defines it (and a
// value asked for moving it as a user would), and an indicator's on/off state.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QTest>
#include <iterator>
#include <string>

#include "platform/ui/qt/ui_test_access.h"
#include "tests/platform/ui/test_dialog.h"

namespace {

std::string Name(QAccessibleInterface* item) { return item->text(QAccessible::Name).toStdString(); }

TEST(Accessibility, TheDialogListsItsItemsInTemplateOrderWithTheirNames) {
  TestDialog dialog;
  dialog.RunWith([](TestDialog& d) {
    d.GetDlgItem(kVertical)->SetAccessibleName("Depth");
    QAccessibleInterface* dialogTree = QAccessible::queryAccessibleInterface(WidgetForTest(d));
    ASSERT_NE(dialogTree, nullptr);
    EXPECT_EQ(dialogTree->role(), QAccessible::Dialog);
    EXPECT_EQ(Name(dialogTree), "Layer test");
    // Without a menu the dialog holds its template area alone, and that the items.
    ASSERT_EQ(dialogTree->childCount(), 1);
    QAccessibleInterface* tree = dialogTree->child(0);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->object(), TemplateAreaForTest(d));
    EXPECT_EQ(tree->parent(), dialogTree);
    EXPECT_EQ(dialogTree->indexOfChild(tree), 0);
    // The test template's first items, as the template lists them.
    const struct {
      int id;
      QAccessible::Role role;
      const char* name;
    } kFirst[] = {{kAlpha, QAccessible::RadioButton, "Alpha"}, {kBeta, QAccessible::RadioButton, "Beta"},
                  {kSandH, QAccessible::StaticText, "S&H"},    {kGamma, QAccessible::RadioButton, "Gamma"},
                  {kDelta, QAccessible::RadioButton, "S&H"},   {kVertical, QAccessible::Slider, "Depth"},
                  {kHorizontal, QAccessible::Slider, ""},      {kStart, QAccessible::Button, "Go"}};
    ASSERT_GE(tree->childCount(), static_cast<int>(std::size(kFirst)));
    for (int i = 0; i < static_cast<int>(std::size(kFirst)); ++i) {
      QAccessibleInterface* child = tree->child(i);
      ASSERT_NE(child, nullptr) << i;
      EXPECT_EQ(child->object(), d.Item(kFirst[i].id)) << "child " << i;
      EXPECT_EQ(child->role(), kFirst[i].role) << "child " << i;
      EXPECT_EQ(Name(child), kFirst[i].name) << "child " << i;
      EXPECT_EQ(tree->indexOfChild(child), i);
      EXPECT_EQ(child->parent(), tree) << "child " << i;
    }
    d.EndDialog(IDOK);
  });
}

TEST(Accessibility, ATrackbarReportsTheValueItsPositionStandsFor) {
  TestDialog dialog;
  dialog.RunWith([](TestDialog& d) {
    QAccessibleInterface* slider = QAccessible::queryAccessibleInterface(d.Item(kVertical));
    QAccessibleValueInterface* value = slider->valueInterface();
    ASSERT_NE(value, nullptr);
    // Without a meaning, the position.
    d.m_vertical.SetPos(30);
    EXPECT_EQ(value->currentValue().toDouble(), 30.0);
    EXPECT_EQ(slider->text(QAccessible::Value), QStringLiteral("30"));

    // Top is 2, bottom 0, in hundredths; without a text, the number.
    d.m_vertical.SetRange(0, 200);
    d.m_vertical.SetAccessibleValue([](int position) { return (200 - position) / 100.0; });
    d.m_vertical.SetPos(159);
    EXPECT_EQ(value->currentValue().toDouble(), 0.41);
    EXPECT_EQ(slider->text(QAccessible::Value), QStringLiteral("0.41"));
    EXPECT_EQ(value->minimumValue().toDouble(), 0.0);
    EXPECT_EQ(value->maximumValue().toDouble(), 2.0);
    EXPECT_EQ(value->minimumStepSize().toDouble(), 0.01);
    // The program's text, where it gives one, until it gives another; an empty one is the number again.
    d.m_vertical.SetAccessibleValueText("0.410 Hz");
    EXPECT_EQ(slider->text(QAccessible::Value), QStringLiteral("0.410 Hz"));
    EXPECT_EQ(value->currentValue().toDouble(), 0.41);

    // It follows the user's key, and a value asked for is a user's move to the
    // nearest position, notified once.
    d.m_vertical.SetAccessibleValueText("");
    QTest::keyClick(d.Item(kVertical), Qt::Key_Up);
    EXPECT_EQ(slider->text(QAccessible::Value), QStringLiteral("0.42"));
    d.log.clear();
    value->setCurrentValue(1.5);
    EXPECT_EQ(d.m_vertical.GetPos(), 50);
    ASSERT_EQ(d.log.size(), 1u);
    EXPECT_EQ(d.log[0].message, UINT{WM_VSCROLL});
    EXPECT_EQ(d.log[0].sender, &d.m_vertical);
    value->setCurrentValue(9.0);  // beyond the top: the top
    EXPECT_EQ(d.m_vertical.GetPos(), 0);
    d.EndDialog(IDOK);
  });
}

TEST(Accessibility, ARadioReportedAsAnIndicatorIsOneThatIsOnWhileChecked) {
  TestDialog dialog;
  dialog.RunWith([](TestDialog& d) {
    CButton* light = static_cast<CButton*>(d.GetDlgItem(kLight));
    // Asked about before, as a listening screen reader would: a choice.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(d.Item(kLight))->role(), QAccessible::RadioButton);
    light->ReportAsIndicator();
    light->SetAccessibleName("Activity");
    QAccessibleInterface* indicator = QAccessible::queryAccessibleInterface(d.Item(kLight));
    EXPECT_EQ(indicator->role(), QAccessible::Indicator);
    EXPECT_EQ(Name(indicator), "Activity");
    EXPECT_TRUE(indicator->state().checkable);
    EXPECT_FALSE(indicator->state().checked);
    light->SetCheck(BST_CHECKED);
    EXPECT_TRUE(indicator->state().checked);
    // The dialog's tree hands out the same interface.
    QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(TemplateAreaForTest(d));
    EXPECT_GE(tree->indexOfChild(indicator), 0);
    d.EndDialog(IDOK);
  });
}

}  // namespace
