// Must not compile: code that lists without a window cannot see a form.
#include <formkit/form.h>
