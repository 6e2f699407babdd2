// The colour palette window: the eight colour settings as swatches with
// their names. A click on a swatch edits that colour in the colour dialog;
// the window only changes the settings, and each drawing takes the new
// value the next time it paints.
#pragma once
#include "platform/controls.h"

class TForm2 : public TForm {
 public:
  TForm2();

  TBevel Bevel1{this};
  // Row r: the swatch PanelR and its name LabelR.
  TPanel Panel1{this}, Panel2{this}, Panel3{this}, Panel4{this}, Panel5{this}, Panel6{this},
      Panel7{this}, Panel8{this};
  TLabel Label1{this}, Label2{this}, Label3{this}, Label4{this}, Label5{this}, Label6{this},
      Label7{this}, Label8{this};
  TColorDialog ColorDialog{this};

  void FormCreate();
  void Panel1Click();
  void Panel2Click();
  void Panel3Click();
  void Panel4Click();
  void Panel5Click();
  void Panel6Click();
  void Panel7Click();
  void Panel8Click();

 private:
  void EditColour(TPanel& swatch, TColor& setting);
};

extern TForm2* Form2;
