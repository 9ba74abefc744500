#pragma once

#include <string>
#include <vector>

#include "framework/my_scene_script.h"
#include "framework/progress.h"

namespace abc {

// The parent report, a page of the parent area: the alphabet of the current language as a grid
// of tiles coloured by how well each letter is known (not met, met, practising, known), the
// counts of the letter tapped last, the number of words read, and a bar chart of the minutes
// played on each of the last fourteen days. Everything is drawn from the child's record, with the
// engine's pictures.
class Report : public MySceneScript {
  public:
    ObjectRef grid;   // the tiles are laid out on it, centred
    ObjectRef chart;  // the bars stand on it, its origin at the baseline's left end
    ObjectRef panel;  // the counts of the chosen letter

    Report();
    void bind(FieldBinder& b) override;
    void start() override;
    void onGui(const GuiEvent& e) override;
    void showWordsRead();
    void layOutGrid();
    void drawChart();
    void showCounts(int letter);
    void onLetterClick(ObjectRef o);
    void onBackClick();

    // A letter of the report: its text as the record keys it and its picture.
    struct Letter {
        std::string text;
        std::string picture;
    };
    const std::vector<Letter>& letters() const { return letters_; }

  private:
    void showWhose();
    void readAlphabet();
    ObjectRef placeTile(int k);
    void markShape(ObjectRef tile, Mastery m);
    void placeNumber(ObjectRef parent, std::int64_t n, Vec2 at, float scale, bool centred);
    ObjectRef image(ObjectRef parent, const std::string& name, const std::string& picture, Vec2 at,
                    float scale);

    std::vector<Letter> letters_;
    std::vector<ObjectRef> tiles_;
    int chosen_ = -1;
};

// The colour of a tile for how well its letter is known (see framework/progress.h).
Color masteryColour(int mastery);
// The picture of the shape a tile carries beside that colour; empty for a letter not met.
std::string masteryShape(int mastery);

}  // namespace abc
