#pragma once

#include <QString>

// Android's secure setting "enabled_accessibility_services": component names
// joined by ":". "settings get" prints "null" for an unset key; that word and
// empty parts are no entries.

// The list with component added at the end, unless it holds it already.
QString withAccessibilityService(const QString& current, const QString& component);
// The list without any entry equal to component.
QString withoutAccessibilityService(const QString& current, const QString& component);
// Whether text can be a value of the setting at all: a device's message
// (a warning before the value) must not be written back into the list.
// The read itself is proven by its caller: an empty answer is no list.
bool isAccessibilityServiceList(const QString& text);

// Whether "dumpsys accessibility" lists component. Android 10 and later name
// it after "Bound services:" or "Enabled services:". Android 9 and older
// print only "services:{Service[label=L, ...], ...}" with the bound ones,
// each by its label: the app's name (appLabel), or the service's class name
// for an app without one.
bool accessibilityServiceActive(const QString& dumpsys, const QString& component, const QString& appLabel);
