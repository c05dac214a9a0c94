/*
 * Builds the form from its stored layout and, on each press of the button, reads the IPv4 address
 * table and lists it into the memo.
 */
#include "Main.h"

#include <ListIpAddrTable.h>
#include <ReadIpAddrTable.h>

#include <cstdio>

TForm1* Form1;

TForm1::TForm1(TComponent* Owner) : TForm(Owner) {
  formkit::LayoutReader("TFORM1", TFormBindings()
                                      .Component("Panel1", Panel1)
                                      .Component("Button1", Button1)
                                      .Component("Memo1", Memo1)
                                      .Handler("Button1Click", [this](TObject* Sender) { Button1Click(Sender); }))
      .Read(*this);
}

void TForm1::Button1Click(TObject* /*Sender*/) {
  // Empty when the query failed; running out of memory throws std::bad_alloc through this handler
  // instead.
  const IpAddrTable table = ReadIpAddrTable();
  if (!table) {
    // The memo stays as it was; whoever looks at the terminal learns why.
    std::fputs("ipaddrtable: cannot read the IPv4 address table\n", stderr);
    return;
  }
  ListIpAddrTable(*table, *Memo1->Lines);
}
