// Feeds arbitrary text to the stored-layout reader, as if a form's resource
// held it: any text must end in a form or in EReadError.
#include <vcl.h>

#include <cstdint>
#include <string>

#include "FormReader.h"

namespace {

class TFuzzForm : public TForm {
 public:
  TFuzzForm() : TForm(nullptr) {}
  std::string_view ClassName() const override { return "TForm1"; }
  TPanel* Panel1 = nullptr;
  TButton* Button1 = nullptr;
  TMemo* Memo1 = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  TFuzzForm form;
  try {
    TFormReader("TFORM1", TFormBindings()
                              .Component("Panel1", form.Panel1)
                              .Component("Button1", form.Button1)
                              .Component("Memo1", form.Memo1)
                              .Handler("Button1Click", [](TObject*) {}))
        .Read(form, text);
    form.ClientResized(form.ClientWidth, form.ClientHeight);
    form.TabChain();
  } catch (const EReadError&) {
  }
  return 0;
}
