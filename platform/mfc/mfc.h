#pragma once
// The part of the class library the program stands on, in one include.

#include "mfc/archive.h"
#include "mfc/cmd_target.h"
#include "mfc/command_line_info.h"
#include "mfc/dc.h"
#include "mfc/doc_template.h"
#include "mfc/document.h"
#include "mfc/frame_wnd.h"
#include "mfc/mdi_frame_wnd.h"
#include "mfc/mem_file.h"
#include "mfc/object.h"
#include "mfc/ole_client_item.h"
#include "mfc/view.h"
#include "mfc/win_app.h"
#include "mfc/wnd.h"
