// Feeds arbitrary text to the stored-layout reader, as if a form's resource
// held it: any text must end in a form or in a LayoutError.
#include <formkit.h>

#include <cstdint>
#include <string>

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
    formkit::LayoutReader("TFORM1", TFormBindings()
                                        .Component("Panel1", form.Panel1)
                                        .Component("Button1", form.Button1)
                                        .Component("Memo1", form.Memo1)
                                        .Handler("Button1Click", [](TObject*) {}))
        .Read(form, text);
    form.ScaleForDensity(144);
    form.ClientResized(form.ClientWidth, form.ClientHeight);
    form.TabChain();
  } catch (const formkit::LayoutError&) {
  }
  return 0;
}
