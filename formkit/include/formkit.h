// formkit, the form toolkit: forms built from a stored layout, their panels,
// buttons and memos, and the application object that runs them.
#pragma once

#include <formkit/appearance.h>
#include <formkit/application.h>
#include <formkit/button.h>
#include <formkit/component.h>
#include <formkit/control.h>
#include <formkit/form.h>
#include <formkit/layout.h>
#include <formkit/memo.h>
#include <formkit/panel.h>
#include <line_list.h>
