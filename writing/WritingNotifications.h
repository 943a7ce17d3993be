#pragma once

// Posted by the picture panel after every addition and removal (object: none).
inline constexpr const char* kWaitUploadImageViewImageListChange = "WaitUploadImageView_ImageList_Change";
// userInfo key of that notice: the number of pictures held, as decimal text.
inline constexpr const char* kWaitUploadImageViewNumStr = "NumStr";
