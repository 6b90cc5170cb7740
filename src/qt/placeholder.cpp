// The Qt front end is built here.
namespace varn {}
