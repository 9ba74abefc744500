#pragma once

#include "platform/document_schema.h"

// The schema of each kind of document the scene scripts read, written once: the scene catalogue
// (app/script_table.cpp) says which script reads which. What a schema cannot say (a word's
// characters each with a letter entry, a board card within the letter list) the content
// checker adds (tools/content_checker.cpp).
namespace abc::schemas {

const DocumentSchema& splash();
const DocumentSchema& menu();
const DocumentSchema& board();
const DocumentSchema& letters();
const DocumentSchema& puzzle();
const DocumentSchema& words();
const DocumentSchema& balloonWords();  // the word game's document as the balloons read it
const DocumentSchema& balloons();
const DocumentSchema& read();
const DocumentSchema& stickers();
const DocumentSchema& tracing();
const DocumentSchema& strokes();
const DocumentSchema& gate();
const DocumentSchema& parents();
const DocumentSchema& rest();
const DocumentSchema& profiles();

}  // namespace abc::schemas
