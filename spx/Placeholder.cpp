// Placeholder until the folder has its first source.
namespace { [[maybe_unused]] int placeholder = 0; }
