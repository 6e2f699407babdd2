// The crossword published as a web page with a GIF picture of the blank
// numbered grid, both in pic/, opened in the browser.
#pragma once

void SaveExportGif();
void DrawExportPicture();
void CapturePaintBox();
// The highest number among the pages pic/vkp<N>.htm (0 when there is none).
int FindLastHtmlNumber();
// The export command: the web page and its picture written to pic/ and
// opened; a crossword not yet built is refused with a message.
void ExportWebPage();
