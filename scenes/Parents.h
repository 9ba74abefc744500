#pragma once

#include "framework/my_scene_script.h"

namespace abc {

// The parent area, reached only through the gate: the family's choices, each stored at once and
// shown chosen. Option buttons carry "key=value" in their UserData data; the volume buttons
// "key=step". Its texts come from its document, by the name of the object that shows each.
class Parents : public MySceneScript {
  public:
    ObjectRef confirm;  // the second question before a reset, inactive until asked

    Parents();
    void bind(FieldBinder& b) override;

    void start() override;
    void onGui(const GuiEvent& e) override;
    void onChoiceClick(ObjectRef o);
    void onVolumeClick(ObjectRef o);
    void onResetClick();
    void onResetYesClick();
    void onResetNoClick();
    void onHomeClick();

  private:
    void fillTexts();
    void showChoices();
    void showChoice(Object& button);
    void showNumbers();
    void setText(std::string_view object, std::string text);
    void applyLanguage();
    std::string deviceLanguage();
    ObjectRef canvasObject(std::string_view name) const;
};

}  // namespace abc
