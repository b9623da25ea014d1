/*
 * Finds webcams and streams RGB frames from one through libv4l2. ListCameras and ProbeCamera only
 * look at device nodes and keep nothing open. Open negotiates the format, maps and queues the
 * buffers and starts the stream; Take then hands out the newest picture as a copy and gives its
 * buffer back to the driver. Any failure after the descriptor is stored in fd_ goes through Close,
 * so fd_ below zero is the one mark of a closed camera.
 */
#include "platform/backends/v4l2/V4l2Camera.h"

#include <fcntl.h>
#include <libv4l2.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace platform {

namespace {

// Repeats a call that a signal interrupted, so callers see only real results, with errno still set
// by the last attempt.
int Ioctl(int fd, unsigned long request, void* arg) {
  int r;
  do r = v4l2_ioctl(fd, request, arg);
  while (r == -1 && errno == EINTR);
  return r;
}

std::string Reason(int error) {
  switch (error) {
    case EBUSY: return "the device is busy (another program uses it)";
    case EACCES:
    case EPERM: return "permission to open it was refused";
    case ENOENT:
    case ENXIO:
    case ENODEV: return "there is no such device (unplugged?)";
    default: return std::strerror(error);
  }
}

// With V4L2_CAP_DEVICE_CAPS set, capabilities covers the whole physical device and device_caps
// just this node. Using the latter keeps out a webcam's extra nodes, such as metadata, that cannot
// capture pictures.
bool IsCapture(const v4l2_capability& cap) {
  const uint32_t caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
  return (caps & V4L2_CAP_VIDEO_CAPTURE) && (caps & V4L2_CAP_STREAMING);
}

}  // namespace

std::vector<CameraDevice> ListCameras() {
  std::vector<std::pair<int, CameraDevice>> found;
  std::error_code ec;
  // With ec passed, a /dev that cannot be opened gives an empty list instead of an exception.
  for (const auto& e : std::filesystem::directory_iterator("/dev", ec)) {
    const std::string name = e.path().filename().string();
    // The name must begin with "video" and have something after those five characters, which atoi
    // later reads as the number.
    if (name.rfind("video", 0) != 0 || name.size() == 5) continue;
    const int fd = ::open(e.path().c_str(), O_RDWR | O_NONBLOCK);
    if (fd < 0) continue;
    v4l2_capability cap{};
    if (::ioctl(fd, VIDIOC_QUERYCAP, &cap) == 0 && IsCapture(cap))
      found.push_back({std::atoi(name.c_str() + 5), {e.path().string(), reinterpret_cast<const char*>(cap.card)}});
    ::close(fd);
  }
  // Directory order is unspecified, and sorting by number puts video2 before video10, which
  // sorting by text would not.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<CameraDevice> out;
  for (auto& [n, d] : found) out.push_back(std::move(d));
  return out;
}

// Tests opening alone; whether the node can capture is checked in Open. The reason is written only
// on failure.
DeviceAccess ProbeCamera(const std::string& path, std::string& why) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
  if (fd < 0) {
    why = Reason(errno);
    return errno == ENOENT || errno == ENXIO || errno == ENODEV ? DeviceAccess::Missing : DeviceAccess::Refused;
  }
  ::close(fd);
  return DeviceAccess::Granted;
}

V4l2Camera::V4l2Camera(std::string path) : path_(std::move(path)) {}

V4l2Camera::~V4l2Camera() { Close(); }

bool V4l2Camera::Open(std::string& error) {
  Close();
  // Asked plainly first, so that a node that is no camera is refused quietly; then handed
  // to libv4l2, which converts the pictures.
  const int raw = ::open(path_.c_str(), O_RDWR | O_NONBLOCK);
  if (raw < 0) return error = Reason(errno), false;
  v4l2_capability cap{};
  if (::ioctl(raw, VIDIOC_QUERYCAP, &cap) != 0 || !IsCapture(cap)) {
    ::close(raw);
    return error = "not a video capture device", false;
  }
  // On success libv4l2 takes over the descriptor, and v4l2_close in Close releases it; on failure
  // it is still ours to close.
  fd_ = v4l2_fd_open(raw, 0);
  if (fd_ < 0) {
    ::close(raw);
    return error = "libv4l2 cannot use it", false;
  }
  v4l2_format fmt{};
  fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  fmt.fmt.pix.width = kWidth;
  fmt.fmt.pix.height = kHeight;
  fmt.fmt.pix.pixelformat = V4L2_PIX_FMT_RGB24;  // libv4l2 converts to it
  fmt.fmt.pix.field = V4L2_FIELD_ANY;
  if (Ioctl(fd_, VIDIOC_S_FMT, &fmt) != 0 || fmt.fmt.pix.pixelformat != V4L2_PIX_FMT_RGB24) {
    const int e = errno;
    Close();
    return error = e == EBUSY ? Reason(e) : "it offers no picture format that can be converted to RGB", false;
  }
  // The driver may have changed the requested size, so the values it wrote back count. The stride
  // is at least a packed row, 1920 bytes for 640 pixels, even if the driver reports less.
  width_ = static_cast<int>(fmt.fmt.pix.width);
  height_ = static_cast<int>(fmt.fmt.pix.height);
  stride_ = std::max(static_cast<int>(fmt.fmt.pix.bytesperline), width_ * 3);
  v4l2_requestbuffers req{};
  req.count = 4;
  req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  req.memory = V4L2_MEMORY_MMAP;
  // The driver writes back how many buffers it granted. At least two are needed, so that one can
  // be filled while Take copies another.
  if (Ioctl(fd_, VIDIOC_REQBUFS, &req) != 0 || req.count < 2) {
    const int e = errno;
    Close();
    return error = e == EBUSY ? Reason(e) : "it cannot stream through memory maps", false;
  }
  for (uint32_t i = 0; i < req.count; ++i) {
    v4l2_buffer buf{};
    buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buf.memory = V4L2_MEMORY_MMAP;
    buf.index = i;
    if (Ioctl(fd_, VIDIOC_QUERYBUF, &buf) != 0) {
      Close();
      return error = "its buffers cannot be reached", false;
    }
    void* p = v4l2_mmap(nullptr, buf.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, buf.m.offset);
    if (p == MAP_FAILED) {
      Close();
      return error = "its buffers cannot be mapped", false;
    }
    // Recorded before queueing, so that Close also unmaps this buffer if queueing fails.
    buffers_.push_back({p, buf.length});
    if (Ioctl(fd_, VIDIOC_QBUF, &buf) != 0) {
      Close();
      return error = "its buffers cannot be queued", false;
    }
  }
  v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  if (Ioctl(fd_, VIDIOC_STREAMON, &type) != 0) {
    const int e = errno;
    Close();
    return error = Reason(e), false;
  }
  return true;
}

// May be called repeatedly. Streaming stops before the buffers are unmapped, and the descriptor
// goes last because both steps use it. The frame count is kept, so indices go on rising after a
// reopening.
void V4l2Camera::Close() {
  if (fd_ < 0) return;
  v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  Ioctl(fd_, VIDIOC_STREAMOFF, &type);
  for (const Buffer& b : buffers_) v4l2_munmap(b.start, b.length);
  buffers_.clear();
  v4l2_close(fd_);
  fd_ = -1;
}

std::optional<CameraFrame> V4l2Camera::Take(double now, std::string& error) {
  if (fd_ < 0) return std::nullopt;
  v4l2_buffer buf{};
  buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  buf.memory = V4L2_MEMORY_MMAP;
  if (Ioctl(fd_, VIDIOC_DQBUF, &buf) != 0) {
    // The descriptor is non-blocking, so this means no picture is ready yet: the error stays
    // untouched and the camera open. Other failures set the error and close it.
    if (errno == EAGAIN) return std::nullopt;
    error = errno == ENODEV || errno == EIO ? "the device was unplugged" : Reason(errno);
    Close();
    return std::nullopt;
  }
  // The newest frame only: older ones still queued go back at once.
  v4l2_buffer newer = buf;
  // With buffers 0, 1 and 2 filled, 0 and 1 are requeued in turn and 2 is left in buf when the
  // next dequeue fails.
  while (Ioctl(fd_, VIDIOC_DQBUF, &newer) == 0) {
    Ioctl(fd_, VIDIOC_QBUF, &buf);
    buf = newer;
  }
  CameraFrame frame;
  frame.width = width_;
  frame.height = height_;
  frame.fieldOfViewX = kFieldOfViewX;
  frame.time = now;
  frame.index = ++count_;
  frame.rgb.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 3);
  const auto* src = static_cast<const uint8_t*>(buffers_[buf.index].start);
  // Rows are copied one by one to drop the padding at their ends. The check keeps the reads inside
  // the mapping.
  if (static_cast<size_t>(stride_) * static_cast<size_t>(height_) <= buffers_[buf.index].length)
    for (int y = 0; y < height_; ++y)
      std::memcpy(frame.rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(width_) * 3,
                  src + static_cast<size_t>(y) * static_cast<size_t>(stride_), static_cast<size_t>(width_) * 3);
  // Only after the copy, since the driver may overwrite a buffer once it is queued.
  Ioctl(fd_, VIDIOC_QBUF, &buf);
  return frame;
}

bool V4l2Camera::SetAutofocus(bool on) {
  if (fd_ < 0) return false;
  v4l2_queryctrl query{};
  query.id = V4L2_CID_FOCUS_AUTO;
  if (Ioctl(fd_, VIDIOC_QUERYCTRL, &query) != 0 || (query.flags & V4L2_CTRL_FLAG_DISABLED)) return false;
  v4l2_control control{};
  control.id = V4L2_CID_FOCUS_AUTO;
  control.value = on ? 1 : 0;
  return Ioctl(fd_, VIDIOC_S_CTRL, &control) == 0;
}

}  // namespace platform
