// The main window: a button that lists the IPv4 address table into a memo.
#pragma once

#include <formkit.h>

#include <string_view>

class TForm1 : public TForm {
 public:
  explicit TForm1(TComponent* Owner);
  std::string_view ClassName() const override { return "TForm1"; }

  TPanel* Panel1;
  TButton* Button1;
  TMemo* Memo1;

  void Button1Click(TObject* Sender);
};

extern TForm1* Form1;
