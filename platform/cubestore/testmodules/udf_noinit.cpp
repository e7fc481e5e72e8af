// A user-function library without OnInit.
extern "C" __attribute__((visibility("default"))) void Lonely() {}
