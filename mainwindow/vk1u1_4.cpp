/*
 * Sets up the main window: the constructor gives each control its place, size, font, caption and
 * hint, then hands over to BindHandlers, which routes each control's events to the TForm1 method
 * of the same name. Positions are in design pixels; the layout rule applies later, when the window
 * is shown. The Russian texts reach the controls in the encoding the rest of the program uses:
 * captions through RU, hints through Utf8ToCp1251.
 */
#include "face/vk1u1_4.h"

#include "platform/text.h"
#include "shared/um.h"

// Builds the window as designed: client area 528 by 451, every control at its
// design place; the layout rule moves them when the window is shown.
TForm1::TForm1() {
  SetCaption("Velkor");
  SetClientSize(528, 451);
  SetMinClientSize(kMinClientWidth, kMinClientHeight);
  SetFont(FontOf("MS Sans Serif", 11, clBlack));

  Paint.SetBounds(8, 8, 337, 337);
  Paint.SetFont(FontOf("Arial", 11, clNavy));
  // Set after Paint.SetFont so that the canvas takes the Arial navy font just given, not the one
  // before.
  Paint.Canvas.Font = Paint.Font();
  Bevel1.SetBounds(6, 6, 341, 341);
  Grid1.SetBounds(352, 8, 169, 337);
  Grid1.SetFont(FontOf("Arial", 11, clNavy));
  Grid1.SetColCount(2);
  // Row r of the grid shows word r + 1; ShowAdvertForWord and the typing code both read WordText
  // and WordInput at Grid1.Row() + 1.
  Grid1.SetRowCount(kWordSlots);
  Grid1.SetDefaultRowHeight(15);
  Grid1.SetColWidth(0, 33);
  Grid1.SetColWidth(1, 33);
  Grid1.SetColor(clSilver);
  // The lambda captures the form and forwards column, row, cell rectangle and state unchanged to
  // Grid1DrawCell.
  Grid1.OnDrawCell = [this](int c, int r, TStringGrid::CellRect rect, unsigned st) {
    Grid1DrawCell(c, r, rect, st);
  };
  Bevel4.SetBounds(350, 6, 157, 341);
  Bevel5.SetBounds(6, 352, 515, 25);
  Label1.SetFont(FontOf("MS Sans Serif", 13, clGreen));
  Label1.SetBounds(152, 356, 10, 16);
  Label1.SetCaption("          ");
  Label2.SetFont(FontOf("MS Sans Serif", 16, clMaroon, true));
  // Label2 shares the status strip with Label1: CheckAnswers shows it with the count of wrong
  // words, and Esc or the next check hides it and brings Label1 back.
  Label2.SetBounds(16, 354, 10, 20);
  Label2.SetCaption(RU("Загрузка словаря.."));
  Label2.Hide();
  ProgressBar1.SetBounds(16, 358, 497, 13);
  ProgressBar1.Hide();
  // The reward picture; 40 + 273 / 2 = 176.5, the same as the field's centre 8 + 337 / 2, so it
  // sits in the middle of Paint. Esc or the next check hides it.
  Image2.SetBounds(40, 40, 273, 273);
  Image2.SetCenter(true);
  Image2.Hide();
  Image3.SetBounds(8, 8, 105, 105);
  Image3.Hide();
  Image1.SetBounds(176, 384, 177, 57);
  Label8.SetFont(FontOf("Small Fonts", 9, clNavy));
  Label8.SetBounds(244, 430, 10, 12);
  Label8.SetCaption(RU("Версия 1.4"));

  Panel3.SetBounds(8, 384, 161, 57);
  Panel1.SetBounds(360, 384, 161, 57);
  Panel2.SetBounds(176, 256, 345, 57);
  // While Panel2 is visible, FormKeyPress ignores typing and Enter, and Esc closes the panel
  // through SpeedButton12Click.
  Panel2.Hide();
  TSpeedButton* left[] = {&SpeedButton1, &SpeedButton7, &SpeedButton8,
                          &SpeedButton2, &SpeedButton3, &SpeedButton4};
  TSpeedButton* right[] = {&SpeedButton6, &SpeedButton13, &SpeedButton5,
                           &SpeedButton11, &SpeedButton16, &SpeedButton10};
  for (int i = 0; i < 6; ++i) {
    // Left and right sets get the same bounds; button i starts at 8 + 24 * i, so with a width of
    // 25 neighbours overlap by one pixel and the sixth spans 128 to 153.
    left[i]->SetBounds(8 + 24 * i, 8, 25, 25);
    right[i]->SetBounds(8 + 24 * i, 8, 25, 25);
  }
  Bevel7.SetBounds(8, 34, 25, 15);
  Label3.SetFont(FontOf("MS Sans Serif", 11, clMaroon, true));
  Label3.SetBounds(9, 35, 20, 13);
  Label3.SetCaption("Lb3");
  Label6.SetFont(FontOf("Small Fonts", 9, clMaroon));
  Label6.SetBounds(38, 38, 120, 12);
  Label6.SetCaption("Label6");

  CheckBox1.SetBounds(8, 4, 129, 17);
  CheckBox2.SetBounds(138, 4, 79, 17);
  CheckBox3.SetBounds(226, 4, 39, 17);
  ComboBox2.SetBounds(280, 6, 41, 21);
  SpeedButton12.SetBounds(325, 3, 17, 17);
  SpeedButton9.SetBounds(8, 28, 23, 23);
  Label5.SetBounds(88, 32, 40, 13);
  SpeedButton14.SetBounds(136, 28, 23, 23);
  SpeedButton15.SetBounds(160, 28, 23, 23);
  SpeedButton17.SetBounds(184, 28, 23, 23);
  SpeedButton18.SetBounds(208, 28, 23, 23);
  Edit1.SetBounds(280, 30, 41, 21);
  UpDown1.SetBounds(326, 28, 13, 25);
  // The up-down steps between 4 and 100 and starts at its lower end.
  UpDown1.SetRange(4, 100);
  UpDown1.SetPosition(4);

  SpeedButton1.SetCaption("?");
  SpeedButton1.SetFont(FontOf("MS Sans Serif", 16, clMaroon, true));
  struct Hint { TControl* control; const char* text; };
  const Hint hints[] = {
      {&SpeedButton1, "Помощь (F1)"},
      {&SpeedButton7, "Очистить (F8)"},
      {&SpeedButton8, "Ластик включить (F4)"},
      {&SpeedButton2, "Загрузить из файла (F3)"},
      {&SpeedButton3, "Сохранить в файле (F2)"},
      {&SpeedButton4, "Построение нового кроссворда / стоп (F5)"},
      {&SpeedButton6, "Открыть/закрыть (F9)"},
      {&SpeedButton13, "Настройки, словари"},
      {&SpeedButton5, "Печатать"},
      {&SpeedButton11, "В формате HTML"},
      {&SpeedButton16, "Заново заполнить / стоп (F7)"},
      {&SpeedButton10, "Подвести итог (Enter)"},
      {&CheckBox1, "сохранять под номерами"},
      {&CheckBox2, "Эффект калейдоскопа при рисовании"},
      {&ComboBox2, "Максимум попыток заполнения"},
      {&SpeedButton9, "Цвета"},
      {&SpeedButton14, "Выбор"},
      {&SpeedButton15, "Статистика"},
      {&SpeedButton17, "Изменение, дополнение"},
      {&SpeedButton18, "Создать новый"},
      {&Edit1, "Минимум ячеек сетки"},
      {&UpDown1, "Минимум ячеек сетки"},
  };
  // The hint literals are UTF-8 source text and become Windows-1251 here, like every other Russian
  // text the controls show.
  for (const Hint& h : hints) h.control->SetHint(Utf8ToCp1251(h.text));
  const TFontSpec small = FontOf("Small Fonts", 9, clNavy);
  CheckBox1.SetFont(small);
  CheckBox2.SetFont(small);
  CheckBox3.SetFont(small);
  CheckBox1.SetCaption(RU("Сохранение HTML и GIF"));
  CheckBox2.SetCaption(RU("Калейдоскоп"));
  CheckBox3.SetCaption(RU("Звук"));
  ComboBox2.SetColor(clSilver);
  ComboBox2.SetItems({"4", "8", "16", "32", "64", "128", "256", "512", "1024"});
  Edit1.SetColor(clSilver);
  Edit1.SetText("ns");
  Label5.SetFont(FontOf("MS Sans Serif", 11, clNavy));
  Label5.SetCaption(RU("Словарь:"));
  DrawGlyphs();

  // Handlers are bound only once every control has its final properties.
  BindHandlers();
}

// Binds every handler to its control, as the window's design names them.
void TForm1::BindHandlers() {
  // A click shows the clue and, while solving, restarts typing for the new row and picks its
  // advertisement.
  Grid1.OnClick = [this] { Grid1Click(); };
  Paint.OnMouseDown = [this](TMouseButton b, unsigned s, int x, int y) { PaintMouseDown(b, s, x, y); };
  Paint.OnMouseMove = [this](unsigned s, int x, int y) { PaintMouseMove(s, x, y); };
  Paint.OnMouseUp = [this](TMouseButton b, unsigned s, int x, int y) { PaintMouseUp(b, s, x, y); };
  Paint.OnDblClick = [this] { PaintDblClick(); };
  SpeedButton1.OnClick = [this] { SpeedButton1Click(); };
  // Bound to mouse-down rather than click, so the handler learns which mouse button was pressed.
  SpeedButton7.OnMouseDown = [this](TMouseButton b) { SpeedButton7MouseDown(b); };
  SpeedButton8.OnClick = [this] { SpeedButton8Click(); };
  SpeedButton2.OnClick = [this] { SpeedButton2Click(); };
  SpeedButton3.OnClick = [this] { SpeedButton3Click(); };
  SpeedButton5.OnClick = [this] { SpeedButton5Click(); };
  SpeedButton11.OnClick = [this] { SpeedButton11Click(); };
  SpeedButton4.OnClick = [this] { SpeedButton4Click(); };
  // Opens or closes the solution view; opening can cost a point of score when fewer than nine
  // tenths of the words are right.
  SpeedButton6.OnClick = [this] { SpeedButton6Click(); };
  SpeedButton13.OnClick = [this] { SpeedButton13Click(); };
  SpeedButton16.OnClick = [this] { SpeedButton16Click(); };
  // Checks the answers only while a crossword is being solved, or takes a shown result away.
  SpeedButton10.OnClick = [this] { SpeedButton10Click(); };
  SpeedButton12.OnClick = [this] { SpeedButton12Click(); };
  SpeedButton14.OnClick = [this] { SpeedButton14Click(); };
  SpeedButton15.OnClick = [this] { SpeedButton15Click(); };
  SpeedButton17.OnClick = [this] { SpeedButton17Click(); };
  SpeedButton18.OnClick = [this] { SpeedButton18Click(); };
  SpeedButton9.OnClick = [this] { SpeedButton9Click(); };
  ComboBox2.OnChange = [this] { ComboBox2Change(); };
  Edit1.OnChange = [this] { Edit1Change(); };
  // The handler's return value goes back to the control as the answer to the change.
  UpDown1.OnChanging = [this](int d) { return UpDown1Changing(d); };
}
