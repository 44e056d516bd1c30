#pragma once

// 經文, the classic's texts of the reading in the companion window: a
// section a hexagram (本卦, 變卦, 互卦) and one for the moving line, set
// apart by a red bar as the printed page sets it apart (TextSectionsOf in
// printed_reading/printed_reading.h). The part has a fixed height and
// scrolls, so a long text never moves what stands above it.

#include <QScrollArea>
#include <vector>

#include "printed_reading/printed_reading.h"

class QLabel;

namespace qelvora {

class ClassicTextsView : public QScrollArea {
  Q_OBJECT

 public:
  ClassicTextsView(int height, QWidget* parent = nullptr);

  // Shows the sections from the top; the sections shown before are replaced.
  void Show(const std::vector<TextSection>& sections);
  // Out of date, the bar of the set-apart section is drawn in the text colour.
  void SetOutOfDate(bool out_of_date);

 private:
  class Section;
  Section* SectionAt(std::size_t index);

  QWidget* content_;
  std::vector<Section*> sections_;
};

}  // namespace qelvora
