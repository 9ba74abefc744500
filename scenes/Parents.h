#pragma once

#include "framework/my_scene_script.h"
#include "framework/profiles.h"

namespace abc {

struct ChoiceKey;

// The parent area, reached only through the gate: the children's profiles (which one the rows
// below and the report are about, a new one, another picture, a fresh start, removal), the
// family's choices, each stored at once and shown chosen, and the way to the report of the
// child's progress. Its rows are built from the table of choices, a page at a time, out of the
// scene's inactive templates; its texts come from its document. Option buttons carry
// "key=value" in their UserData data, the - and + buttons "key=-" and "key=+", a profile's card
// its number in data_i.
class Parents : public MySceneScript {
  public:
    struct Layout;  // how the rows are laid out on this screen

    ObjectRef confirm;    // the second question before a reset, inactive until asked
    ObjectRef rows;       // where the rows go; its position is the first row's
    ObjectRef templates;  // label, option, minus, value and plus, copied into each row

    Parents();
    void bind(FieldBinder& b) override;

    void start() override;
    void onGui(const GuiEvent& e) override;
    void onChoiceClick(ObjectRef o);
    void onStepClick(ObjectRef o);
    void onPageClick(ObjectRef o);
    void onResetClick();
    void onProfileClick(ObjectRef o);
    void onProfileAddClick();
    void onProfileActionClick(ObjectRef o);
    void onResetYesClick();
    void onResetNoClick();
    void onReportClick();
    void onHomeClick();

  private:
    // What the second question, once answered yes, does.
    enum class Asked { ResetChoices, ResetProfile, RemoveProfile };

    void chooseLayout();
    void fillTexts();
    void buildRows();
    void buildProfileRows();
    void showProfiles();
    void ask(Asked what);
    void buildRow(const ChoiceKey& k, ObjectRef row);
    ObjectRef copyTemplate(std::string_view name, std::string objectName, ObjectRef parent);
    void placeLabel(Object& label) const;
    void showPage(int p);
    void showChoices();
    void showChoice(Object& button);
    void showNumbers();
    void setText(std::string_view object, std::string text);
    void applyLanguage();
    std::string deviceLanguage();
    ObjectRef canvasObject(std::string_view name) const;

    int pageCount() const;

    std::vector<ObjectRef> rowObjects;  // the profiles' two rows, then one per choice
    ObjectRef profileRow;               // the children's cards and the + for another
    ObjectRef removeButton;             // not offered for the first profile
    ProfileArt art;
    Asked asked = Asked::ResetChoices;
    int page = 0;
    const Layout* layout = nullptr;  // set as the scene starts, for this screen
};

}  // namespace abc
