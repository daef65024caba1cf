// Guide trees: reading a Newick file back, rooting it, and deriving weights,
// alignment steps and tree-path similarities from it.
//
// 1. Module data
// 2. Reading
// 3. Rooting an unrooted tree
// 4. Leaf counts and sequence weights
// 5. Group sets
// 6. Tree distances
// 7. Releasing the tree

#include "core/guide_tree.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "core/messages.h"
#include "core/pair_stage.h"
#include "core/saturating.h"
#include "core/sequence_store.h"
#include "core/settings.h"

// ===========================================================================
// 1. Module data
// ===========================================================================

GuideTreeNode* guide_tree_root = nullptr;
std::vector<GuideTreeNode*> tree_leaf_nodes;
std::vector<GuideTreeNode*> tree_internal_nodes;
std::vector<GuideTreeNode*> tree_all_nodes;
std::vector<GuideTreeNode*> leaf_of_sequence;
bool tree_has_distances = true;
bool tree_is_rooted = true;
bool tree_lengths_by_climbing = false;

std::vector<std::vector<int>> group_sets;
int group_set_count = 0;

namespace {

// Every node the reader made, in order of creation, whether or not it is still
// linked into the tree (rooting drops the old top; a failed parse leaves children
// that were never read). This list owns them, so no path can leak one.
std::vector<GuideTreeNode*> reader_nodes;

// The node made for the file's outer parentheses; after a third child at that
// level it is the first child of the inserted top.
GuideTreeNode* outer_node = nullptr;

// The parser's "no tree here" result: neither a character nor EOF.
constexpr int PARSE_FAILED = -2;

}  // namespace

// ===========================================================================
// 2. Reading
// ===========================================================================

namespace {

// A fresh zero node, owned by reader_nodes.
GuideTreeNode* new_tree_node() {
  GuideTreeNode* node = new GuideTreeNode();
  reader_nodes.push_back(node);
  return node;
}

// The next character that is not white space, or EOF.
int skip_tree_space(std::FILE* fp) {
  int c;
  do {
    c = std::fgetc(fp);
  } while (c != EOF && std::isspace(c));
  return c;
}

// Gives an internal node its two empty children.
void add_child_nodes(GuideTreeNode* node) {
  node->left = new_tree_node();
  node->right = new_tree_node();
}

// A third child: a new node goes above node, holding node as its first child and
// a new empty second child for the third. Returns the new node.
GuideTreeNode* insert_parent_node(GuideTreeNode* node) {
  GuideTreeNode* above = new_tree_node();
  above->left = node;
  above->right = new_tree_node();
  node->parent = above;
  return above;
}

void set_node_fields(GuideTreeNode* node, GuideTreeNode* parent, bool is_leaf, const std::string& name,
                     float dist) {
  node->parent = parent;
  node->leaf = is_leaf ? 1 : 0;
  node->name = name;
  node->dist = dist;
  if (is_leaf) {
    node->left = nullptr;
    node->right = nullptr;
  }
}

// Reads a leaf name whose first character, first, was already taken; the name
// runs without skipping anything up to ':', ',' or ')' and keeps its first
// TREE_NAME_LENGTH characters. Returns the character that ended it (EOF when the
// file ends inside the name).
int read_leaf_name(std::FILE* fp, int first, std::string& name) {
  name.assign(1, static_cast<char>(first));
  for (;;) {
    int c = std::fgetc(fp);
    if (c == ':' || c == ',' || c == ')' || c == EOF) return c;
    if (name.size() < TREE_NAME_LENGTH) name.push_back(static_cast<char>(c));
  }
}

// Trees from other programs label internal nodes ("(a,b)Inner1:0.2"); a label
// would otherwise be taken for the character that ends the node. Skips it and
// returns the character after it.
int skip_node_label(std::FILE* fp, int c) {
  while (c != ':' && c != ',' && c != ')' && c != ';' && c != '(' && c != EOF) c = std::fgetc(fp);
  return c;
}

// Reads the number after a ':' as a branch length into dist. Returns the next
// character that is not white space, or PARSE_FAILED when there is no number
// there or it does not fit a float.
int read_branch_length(std::FILE* fp, float& dist) {
  std::string token;
  int c = skip_tree_space(fp);
  while (c != EOF && (std::isdigit(c) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) {
    token.push_back(static_cast<char>(c));
    c = std::fgetc(fp);
  }
  const char* begin = token.data();
  const char* end = begin + token.size();
  if (begin != end && *begin == '+') ++begin;
  if (begin == end || *begin == '+') return PARSE_FAILED;
  float value = 0.0f;
  std::from_chars_result r = std::from_chars(begin, end, value);
  if (r.ec == std::errc::result_out_of_range) {
    // A length too small for a float reads as the nearest float (0 or a
    // denormal); one too large for it is refused.
    double wide = 0.0;
    r = std::from_chars(begin, end, wide);
    if (r.ec != std::errc() || !(std::fabs(wide) < 1.0)) return PARSE_FAILED;
    value = static_cast<float>(wide);
  }
  if (r.ec != std::errc() || r.ptr != end || !std::isfinite(value)) return PARSE_FAILED;
  dist = value;
  if (c != EOF && std::isspace(c)) c = skip_tree_space(fp);
  return c;
}

// One internal node whose children are being read.
struct ParseFrame {
  GuideTreeNode* node;    // the node (the inserted top once a third child came)
  GuideTreeNode* parent;  // its parent
  int children;           // children read so far
};

// Parses node, below parent, with everything inside it, appending the nodes to the
// lists as they are met. Returns the character that ended the node, or
// PARSE_FAILED for a tree this program cannot use: an internal node with one child
// or a fourth child, a third child below the outer level, a child not ended by ','
// or ')', a bad branch length, the end of the file inside the tree, or more than
// nesting_limit open parentheses. The parse keeps its own stack of open nodes, so
// the depth of a tree never reaches the program's stack.
int parse_tree_node(std::FILE* fp, GuideTreeNode* node, GuideTreeNode* parent, std::size_t nesting_limit) {
  std::vector<ParseFrame> open;
  for (;;) {
    int c = skip_tree_space(fp);
    if (c == '(') {
      if (open.size() >= nesting_limit) return PARSE_FAILED;
      tree_internal_nodes.push_back(node);
      tree_all_nodes.push_back(node);
      add_child_nodes(node);
      open.push_back({node, parent, 0});
      parent = node;
      node = node->left;
      continue;
    }
    if (c == EOF) return PARSE_FAILED;

    tree_leaf_nodes.push_back(node);
    tree_all_nodes.push_back(node);
    std::string name;
    c = read_leaf_name(fp, c, name);
    if (c == EOF) return PARSE_FAILED;
    if (c != ':') tree_has_distances = false;
    bool is_leaf = true;

    // Finish the node just read, then every open node whose last child it was,
    // until a ',' asks for another child.
    for (;;) {
      float dist = 0.0f;
      if (c == ':') {
        c = read_branch_length(fp, dist);
        if (c == PARSE_FAILED) return PARSE_FAILED;
      }
      set_node_fields(node, parent, is_leaf, name, dist);
      if (open.empty()) return c;

      ParseFrame& frame = open.back();
      ++frame.children;
      if (c == ',') {
        if (frame.children == 1) {
          parent = frame.node;
          node = frame.node->right;
          break;
        }
        if (frame.children == 2 && open.size() == 1) {
          // A third child at the outer level: the tree is unrooted.
          GuideTreeNode* top = insert_parent_node(frame.node);
          tree_internal_nodes.push_back(top);
          tree_all_nodes.push_back(top);
          tree_is_rooted = false;
          frame.node = top;
          parent = top;
          node = top->right;
          break;
        }
        return PARSE_FAILED;
      }
      if (c != ')' || frame.children == 1) return PARSE_FAILED;

      node = frame.node;
      parent = frame.parent;
      open.pop_back();
      is_leaf = false;
      name.clear();
      c = skip_node_label(fp, skip_tree_space(fp));
    }
  }
}

// Everything the reader made goes, so a failed read keeps nothing.
void release_all_tree_nodes() {
  for (GuideTreeNode* node : reader_nodes) delete node;
  reader_nodes.clear();
  guide_tree_root = nullptr;
  outer_node = nullptr;
  tree_leaf_nodes.clear();
  tree_internal_nodes.clear();
  tree_all_nodes.clear();
  leaf_of_sequence.clear();
}

// The key a name is matched by: at most TREE_NAME_LENGTH characters, 'A'..'Z'
// lowered, and for a sequence name blanks as '_' (the tree files hold '_').
std::string name_key(const std::string& name, bool blanks_to_underscore) {
  std::string key = name.substr(0, TREE_NAME_LENGTH);
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (blanks_to_underscore && c == ' ') c = '_';
  }
  return key;
}

void root_unrooted_tree();
void count_leaves_below();

}  // namespace

int read_guide_tree(const std::string& path, int first, int end) {
  const char* file_name = path.c_str();
  // A second read replaces the tree before it.
  release_all_tree_nodes();

  if (first < 0 || end < first || end > static_cast<int>(seq_names.size()) - 1) {
    show_error("no sequences %d to %d to match the tree in %s", first + 1, end, file_name);
    return 0;
  }
  const int count = end - first;

  std::FILE* fp = std::fopen(file_name, "r");
  if (fp == nullptr) {
    show_error("cannot open %s", file_name);
    return 0;
  }
  if (skip_tree_space(fp) != '(') {
    std::fclose(fp);
    show_error("Wrong format in tree file %s", file_name);
    return 0;
  }
  std::rewind(fp);

  tree_is_rooted = true;
  tree_has_distances = true;
  GuideTreeNode* top = new_tree_node();
  outer_node = top;
  // A binary tree of count leaves nests at most count - 1 deep. A tree with a
  // leaf or two too many still reaches the leaf-count message; anything deeper
  // is no tree of these sequences.
  const std::size_t nesting_limit = static_cast<std::size_t>(count) + 2;
  int c = parse_tree_node(fp, top, nullptr, nesting_limit);
  std::fclose(fp);
  // The tree ends with ';' or with the file: another ')' or a second tree is a
  // bracket out of place.
  if (c != ';' && c != EOF) {
    release_all_tree_nodes();
    show_error("Wrong format in tree file %s", file_name);
    return 0;
  }

  const int leaves = static_cast<int>(tree_leaf_nodes.size());
  if (leaves != count) {
    release_all_tree_nodes();
    show_error("tree not compatible with alignment\n(%d sequences in alignment and %d in tree", count, leaves);
    return 0;
  }
  if (!tree_has_distances && !tree_is_rooted) {
    release_all_tree_nodes();
    show_error("input tree is unrooted and has no distances.\nCannot align sequences");
    return 0;
  }

  // The outer node heads the tree until a third child gave it a parent.
  GuideTreeNode* file_top = outer_node;
  while (file_top->parent != nullptr) file_top = file_top->parent;
  guide_tree_root = file_top;
  if (!tree_is_rooted) root_unrooted_tree();
  count_leaves_below();

  leaf_of_sequence.assign(static_cast<std::size_t>(end), nullptr);
  if (leaves < 2) return 1;

  // With several leaves of one name the last in file order is kept.
  std::unordered_map<std::string, GuideTreeNode*> leaf_of_key;
  leaf_of_key.reserve(tree_leaf_nodes.size());
  for (GuideTreeNode* leaf : tree_leaf_nodes) leaf_of_key[name_key(leaf->name, false)] = leaf;
  for (int i = first; i < end; ++i) {
    const std::string key = name_key(seq_names[i + 1], true);
    const auto found = leaf_of_key.find(key);
    if (found != leaf_of_key.end()) leaf_of_sequence[i] = found->second;
    if (leaf_of_sequence[i] == nullptr) {
      release_all_tree_nodes();
      show_error("tree not compatible with alignment:\n%s not found", key.c_str());
      return 0;
    }
  }
  return 1;
}

// ===========================================================================
// 3. Rooting an unrooted tree (all arithmetic in single precision)
// ===========================================================================
//
// The root goes on the branch that best balances the mean leaf distance of its
// two sides. Every node is tried in order of creation; for node p, each leaf
// climbs until it meets the path from p to the top: a leaf meeting it at p is
// inside, one meeting it higher up is outside, at its climbed length plus the
// length from p up to the meeting node.

namespace {

// Depth of each leaf (the top has depth 0), parallel to tree_leaf_nodes.
std::vector<int> leaf_depths;

int node_depth(const GuideTreeNode* node) {
  int depth = 0;
  for (; node->parent != nullptr; node = node->parent) ++depth;
  return depth;
}

// x's path to the top by depth (path[depth] is x, path[0] the top), with the
// length from x up to each node on it.
void path_to_top(const GuideTreeNode* x, int depth, std::vector<const GuideTreeNode*>& path,
                 std::vector<float>& length_from_x) {
  path.assign(static_cast<std::size_t>(depth) + 1, nullptr);
  length_from_x.assign(static_cast<std::size_t>(depth) + 1, 0.0f);
  float up = 0.0f;
  for (int d = depth; d >= 0; --d) {
    path[d] = x;
    length_from_x[d] = up;
    up += x->dist;
    x = x->parent;
  }
}

// Climbs from y, at depth d, until it meets path (from path_to_top); y and d
// become the meeting node and its depth. Returns the length climbed.
float climb_to_path(const GuideTreeNode*& y, int& d, const std::vector<const GuideTreeNode*>& path) {
  const int top_depth = static_cast<int>(path.size()) - 1;
  float length = 0.0f;
  while (!(d <= top_depth && path[d] == y)) {
    length += y->dist;
    y = y->parent;
    --d;
  }
  return length;
}

float mean_of(float sum, int count) {
  return count > 0 ? sum / static_cast<float>(count) : 0.0f;
}

// The climbs of many leaves to many paths without climbing. Each leaf keeps
// its upward sums to every depth above it, which are the very sums a climb
// makes; where a leaf meets a path is read off the leaves' order in the tree,
// in which every subtree holds a run of consecutive leaves.
struct PathSums {
  std::unordered_map<const GuideTreeNode*, std::pair<int, int>> run;  // first leaf and one past the last below
  std::vector<int> place;          // per leaf of the list: its place in tree order
  std::vector<std::size_t> start;  // per leaf of the list: where its sums start in up
  std::vector<float> up;           // up[start[k] + d]: the climb from leaf k to its ancestor at depth d
  int places = 0;                  // leaves in the tree
};

// One thread's room for meeting paths.
struct MeetWork {
  std::vector<int> meet;  // per place: the depth where that leaf meets the last path given
  std::vector<const GuideTreeNode*> path;
};

// Sets up sums for the leaves (depths[k] the depth of leaves[k]). false when
// the sums would exceed room floats or a leaf is not below the top: then the
// climbs must be made one by one.
bool build_path_sums(const std::vector<const GuideTreeNode*>& leaves, const std::vector<int>& depths,
                     std::size_t room, PathSums& sums) {
  std::size_t total = 0;
  for (int d : depths) total += static_cast<std::size_t>(d) + 1;
  if (total > room) return false;

  sums.run.clear();
  sums.run.reserve(tree_all_nodes.size() + tree_leaf_nodes.size() + 1);
  int placed = 0;
  struct Visit {
    const GuideTreeNode* node;
    bool below_done;
  };
  std::vector<Visit> stack{{guide_tree_root, false}};
  while (!stack.empty()) {
    const Visit v = stack.back();
    stack.pop_back();
    if (v.below_done) {
      sums.run[v.node].second = placed;
      continue;
    }
    sums.run[v.node].first = placed;
    if (v.node->leaf) {
      sums.run[v.node].second = ++placed;
      continue;
    }
    stack.push_back({v.node, true});
    if (v.node->right != nullptr) stack.push_back({v.node->right, false});
    if (v.node->left != nullptr) stack.push_back({v.node->left, false});
  }
  sums.place.assign(leaves.size(), 0);
  for (std::size_t k = 0; k < leaves.size(); ++k) {
    const auto found = sums.run.find(leaves[k]);
    if (found == sums.run.end() || !leaves[k]->leaf) return false;
    sums.place[k] = found->second.first;
  }

  sums.start.assign(leaves.size(), 0);
  sums.up.assign(total, 0.0f);
  std::size_t next = 0;
  for (std::size_t k = 0; k < leaves.size(); ++k) {
    sums.start[k] = next;
    const GuideTreeNode* x = leaves[k];
    float sum = 0.0f;
    for (int d = depths[k]; d >= 0; --d) {
      sums.up[next + static_cast<std::size_t>(d)] = sum;
      sum += x->dist;
      x = x->parent;
    }
    next += static_cast<std::size_t>(depths[k]) + 1;
  }
  sums.places = placed;
  return true;
}

// Sets work.meet to where each leaf meets the path from x (at depth) to the
// top: at x itself for the leaves below x, else where the path leaves their
// side of the tree.
void meet_path(const PathSums& sums, MeetWork& work, const GuideTreeNode* x, int depth) {
  work.meet.resize(static_cast<std::size_t>(sums.places));
  work.path.assign(static_cast<std::size_t>(depth) + 1, nullptr);
  for (int d = depth; d >= 0; --d, x = x->parent) work.path[d] = x;
  auto fill_below = [&](const GuideTreeNode* node, int d) {
    const std::pair<int, int> r = sums.run.at(node);
    std::fill(work.meet.begin() + r.first, work.meet.begin() + r.second, d);
  };
  for (int d = 0; d < depth; ++d) {
    const GuideTreeNode* children[2] = {work.path[d]->left, work.path[d]->right};
    for (const GuideTreeNode* child : children) {
      if (child != nullptr && child != work.path[d + 1]) fill_below(child, d);
    }
  }
  fill_below(work.path[depth], depth);
}

// The threads for `items` items of about `each` steps: one below a few
// million steps in all.
int path_threads(std::size_t items, std::size_t each) {
  if (items * each < (std::size_t{1} << 21)) return 1;
  return pair_thread_count(static_cast<long long>(items));
}

// The sums may take an eighth of the room of n * (n - 1) / 2 doubles, and a
// little more for small trees.
std::size_t path_sum_room(std::size_t n) { return n * (n > 0 ? n - 1 : 0) / 8 + 1024; }

// For the top: mean path length to the top of the leaves under its first child
// minus that of the leaves under its second child; max_length gets the longest
// of those path lengths.
float root_side_mean_difference(const GuideTreeNode* top, float& max_length) {
  float sum_left = 0.0f, sum_right = 0.0f;
  int count_left = 0, count_right = 0;
  max_length = -std::numeric_limits<float>::infinity();  // lengths may be negative
  for (const GuideTreeNode* leaf : tree_leaf_nodes) {
    float length = 0.0f;
    const GuideTreeNode* x = leaf;
    while (x->parent != top) {
      length += x->dist;
      x = x->parent;
    }
    length += x->dist;
    if (x == top->left) {
      sum_left += length;
      ++count_left;
    } else {
      sum_right += length;
      ++count_right;
    }
    if (length > max_length) max_length = length;
  }
  return mean_of(sum_left, count_left) - mean_of(sum_right, count_right);
}

// For a node p below the top: mean distance of the outside leaves minus that of
// the inside leaves; max_length gets the longest climb of any leaf (an outside
// leaf's climb ends where it meets p's path, without the part from p).
// With sums (for tree_leaf_nodes) the climbs are read from them, in work.
float node_side_mean_difference(const GuideTreeNode* p, float& max_length, const PathSums* sums, MeetWork* work) {
  std::vector<const GuideTreeNode*> path;
  std::vector<float> length_from_p;
  const int depth = node_depth(p);
  path_to_top(p, depth, path, length_from_p);
  if (sums != nullptr) meet_path(*sums, *work, p, depth);

  float sum_inside = 0.0f, sum_outside = 0.0f;
  int count_inside = 0, count_outside = 0;
  max_length = -std::numeric_limits<float>::infinity();  // lengths may be negative
  for (std::size_t k = 0; k < tree_leaf_nodes.size(); ++k) {
    const GuideTreeNode* y = tree_leaf_nodes[k];
    int d = leaf_depths[k];
    float length;
    if (sums != nullptr) {
      d = work->meet[static_cast<std::size_t>(sums->place[k])];
      length = sums->up[sums->start[k] + static_cast<std::size_t>(d)];
      y = path[static_cast<std::size_t>(d)];
    } else {
      length = climb_to_path(y, d, path);  // y becomes the meeting node
    }
    if (y == p) {
      sum_inside += length;
      ++count_inside;
    } else {
      sum_outside += length + length_from_p[d];
      ++count_outside;
    }
    if (length > max_length) max_length = length;
  }
  return mean_of(sum_outside, count_outside) - mean_of(sum_inside, count_inside);
}

// The slot of parent that holds child.
GuideTreeNode*& child_slot(GuideTreeNode* parent, const GuideTreeNode* child) {
  return parent->left == child ? parent->left : parent->right;
}

// Puts a new root on the branch between p and its parent q, p getting diff / 2 of
// it (kept within 0 and the old length) and q the rest; the path from q to the old
// top is turned round, and the old top, left with one child, is dropped.
void insert_root_node(GuideTreeNode* p, float diff) {
  GuideTreeNode* q = p->parent;
  const float old_length = p->dist;
  float p_length = diff / 2.0f;
  if (p_length < 0.0f) p_length = 0.0f;
  if (p_length > old_length) p_length = old_length;

  GuideTreeNode* root = new_tree_node();
  root->left = q;
  root->right = p;
  p->parent = root;
  p->dist = p_length;

  // Each node on the path takes its old parent as a child in place of the child
  // it came from, and the branch length of the node below it.
  GuideTreeNode* below = root;
  GuideTreeNode* came_from = p;
  GuideTreeNode* x = q;
  float carried = old_length - p_length;
  GuideTreeNode* old_top = nullptr;
  while (x != nullptr) {
    GuideTreeNode* old_parent = x->parent;
    child_slot(x, came_from) = old_parent;
    x->parent = below;
    const float own = x->dist;
    x->dist = carried;
    carried = own;
    if (old_parent == nullptr) old_top = x;
    came_from = x;
    below = x;
    x = old_parent;
  }

  // The old top kept one child, which takes its place under its new parent.
  GuideTreeNode* only = old_top->left != nullptr ? old_top->left : old_top->right;
  GuideTreeNode* new_parent = old_top->parent;
  child_slot(new_parent, old_top) = only;
  only->parent = new_parent;
  only->dist = only->dist + old_top->dist;
  old_top->left = old_top->right = old_top->parent = nullptr;  // dropped; reader_nodes frees it

  guide_tree_root = root;
}

void root_unrooted_tree() {
  leaf_depths.resize(tree_leaf_nodes.size());
  for (std::size_t k = 0; k < tree_leaf_nodes.size(); ++k) leaf_depths[k] = node_depth(tree_leaf_nodes[k]);
  PathSums sums;
  const std::vector<const GuideTreeNode*> leaves(tree_leaf_nodes.begin(), tree_leaf_nodes.end());
  const bool summed =
      !tree_lengths_by_climbing && build_path_sums(leaves, leaf_depths, path_sum_room(leaves.size()), sums);

  // Every node's balance, each on its own, the nodes shared among threads when
  // the path sums serve them.
  const std::size_t nodes = tree_all_nodes.size();
  std::vector<float> node_diff(nodes, 0.0f), node_max(nodes, 0.0f);
  const int threads = summed ? path_threads(nodes, leaves.size()) : 1;
  std::vector<MeetWork> works(static_cast<std::size_t>(threads));
  share_items(static_cast<int>(nodes), threads, [&](int item, int member) {
    const GuideTreeNode* p = tree_all_nodes[static_cast<std::size_t>(item)];
    if (p->parent == nullptr) return;
    node_diff[item] = node_side_mean_difference(p, node_max[item], summed ? &sums : nullptr,
                                                &works[static_cast<std::size_t>(member)]);
  });

  GuideTreeNode* chosen = nullptr;
  float chosen_diff = 0.0f;
  float chosen_max = 0.0f;
  for (std::size_t item = 0; item < nodes; ++item) {
    GuideTreeNode* p = tree_all_nodes[item];
    float max_length = 0.0f;
    float diff;
    float branch;
    if (p->parent == nullptr) {
      diff = root_side_mean_difference(p, max_length);
      branch = 0.0f;  // whatever the file gave it, the top has no branch above it
    } else {
      diff = node_diff[item];
      max_length = node_max[item];
      branch = p->dist;
    }
    const bool candidate = diff == 0.0f || (diff > 0.0f && diff < 2.0f * branch);
    if (!candidate) continue;
    if (chosen == nullptr || max_length < chosen_max) {
      chosen = p;
      chosen_diff = diff;
      chosen_max = max_length;
    }
  }

  // The top has no branch above it. It is never taken in practice: the outer
  // node, earlier in the list, has the top's difference negated and the same
  // maximum, so it is a candidate whenever the top is and keeps its place on the
  // tie. Should the top come out anyway, it is treated as no choice.
  if (chosen != nullptr && chosen->parent == nullptr) chosen = nullptr;
  if (chosen == nullptr || chosen == outer_node) {
    chosen = outer_node->right;
    chosen_diff = outer_node->left->dist + outer_node->right->dist;
  }
  insert_root_node(chosen, chosen_diff);
  leaf_depths.clear();
}

// ===========================================================================
// 4. Leaf counts and sequence weights
// ===========================================================================

void count_leaves_below() {
  for (GuideTreeNode* node : reader_nodes) node->leaf_count = 0;
  for (GuideTreeNode* leaf : tree_leaf_nodes) {
    for (GuideTreeNode* x = leaf; x != nullptr; x = x->parent) ++x->leaf_count;
  }
}

// The raw weight of a leaf: over its path up to, not including, the top, the sum
// of each branch length shared out among the leaves under it, times 100. The
// product is taken in double precision.
int leaf_weight(const GuideTreeNode* leaf) {
  float sum = 0.0f;
  for (const GuideTreeNode* x = leaf; x != nullptr && x != guide_tree_root; x = x->parent) {
    sum += x->dist / static_cast<float>(x->leaf_count);
  }
  return truncate_to_int(static_cast<double>(sum) * 100.0);
}

// True when every sequence index first..end-1 has a leaf of the tree read last.
bool range_has_leaves(int first, int end) {
  if (guide_tree_root == nullptr || first < 0 || end > static_cast<int>(leaf_of_sequence.size())) return false;
  for (int i = first; i < end; ++i) {
    if (leaf_of_sequence[i] == nullptr) return false;
  }
  return true;
}

}  // namespace

void compute_sequence_weights(int first, int end, std::vector<int>& weights) {
  const int n = end - first;
  if (n <= 0 || first < 0) return;
  if (static_cast<int>(weights.size()) < end) weights.resize(static_cast<std::size_t>(end), 0);

  if (n < 2 || !tree_has_distances || !range_has_leaves(first, end)) {
    for (int i = first; i < end; ++i) weights[i] = 100 / n;
    return;
  }

  std::int64_t sum = 0;
  for (int i = first; i < end; ++i) {
    weights[i] = leaf_weight(leaf_of_sequence[i]);
    sum += weights[i];
  }
  if (sum == 0) {
    for (int i = first; i < end; ++i) weights[i] = 1;
    sum = n;
  }
  for (int i = first; i < end; ++i) {
    std::int64_t w = static_cast<std::int64_t>(weights[i]) * 100 / sum;
    // Negative branch lengths can make one share exceed the total.
    if (w > INT_MAX) w = INT_MAX;
    weights[i] = w < 1 ? 1 : static_cast<int>(w);
  }
}

// ===========================================================================
// 5. Group sets
// ===========================================================================

namespace {

// Sequence range and size of the sets being built.
int set_first = 0;
int set_end = 0;

// Marks, in row, the sequences matched to leaf with code.
void mark_leaf(const GuideTreeNode* leaf, std::vector<int>& row, int code) {
  for (int i = set_first; i < set_end; ++i) {
    if (leaf_of_sequence[i] == leaf) row[i - set_first + 1] = code;
  }
}

// What one finished child passes up: a leaf, or the row of an internal node's set
// (whose members are its nonzero entries).
struct GroupPart {
  const GuideTreeNode* leaf;
  int row;
};

// Appends the set of one internal node from its two children; returns its row.
int save_group_set(const GroupPart& left, const GroupPart& right) {
  const int n = set_end - set_first;
  const int s = ++group_set_count;
  if (static_cast<int>(group_sets.size()) <= s) group_sets.resize(static_cast<std::size_t>(s) + 1);
  std::vector<int>& row = group_sets[s];
  if (static_cast<int>(row.size()) < n + 1) row.resize(static_cast<std::size_t>(n) + 1, 0);
  for (int k = 1; k <= n; ++k) row[k] = 0;

  const GroupPart* sides[2] = {&left, &right};
  for (int side = 0; side < 2; ++side) {
    const GroupPart& part = *sides[side];
    const int code = side + 1;
    if (part.leaf != nullptr) {
      mark_leaf(part.leaf, row, code);
    } else {
      const std::vector<int>& below = group_sets[part.row];
      for (int k = 1; k <= n; ++k) {
        if (below[k] != 0) row[k] = code;
      }
    }
  }
  return s;
}

// Walks the tree in post-order from the top, saving one set at every internal
// node: child subtrees first, the top last.
void collect_group_sets(const GuideTreeNode* top) {
  struct Visit {
    const GuideTreeNode* node;
    int stage;  // 0 first child next, 1 second child next, 2 both done
  };
  std::vector<Visit> stack;
  std::vector<GroupPart> done;
  stack.push_back({top, 0});
  while (!stack.empty()) {
    Visit& v = stack.back();
    const GuideTreeNode* node = v.node;
    if (node->leaf || node->left == nullptr || node->right == nullptr) {
      done.push_back({node, 0});
      stack.pop_back();
    } else if (v.stage == 0) {
      v.stage = 1;
      stack.push_back({node->left, 0});
    } else if (v.stage == 1) {
      v.stage = 2;
      stack.push_back({node->right, 0});
    } else {
      GroupPart right = done.back();
      done.pop_back();
      GroupPart left = done.back();
      done.pop_back();
      done.push_back({nullptr, save_group_set(left, right)});
      stack.pop_back();
    }
  }
}

}  // namespace

void build_group_sets(int first, int end) {
  group_set_count = 0;
  if (end - first < 2 || !range_has_leaves(first, end)) return;
  set_first = first;
  set_end = end;
  collect_group_sets(guide_tree_root);
}

// ===========================================================================
// 6. Tree distances
// ===========================================================================

namespace {

// lengths[i][j] := the path length between the leaves of sequences i and j (j <
// i): from j up to where it meets i's path, summed upwards in single precision,
// plus the same for i, the two added in double.
void path_lengths_by_climbing(int n, const std::vector<int>& depth, std::vector<std::vector<double>>& lengths) {
  std::vector<const GuideTreeNode*> path;
  std::vector<float> length_from_i;
  for (int i = 1; i <= n; ++i) {
    path_to_top(leaf_of_sequence[i - 1], depth[i], path, length_from_i);
    for (int j = 1; j < i; ++j) {
      const GuideTreeNode* y = leaf_of_sequence[j - 1];
      int d = depth[j];
      const float from_j = climb_to_path(y, d, path);
      lengths[i][j] = static_cast<double>(from_j) + static_cast<double>(length_from_i[d]);
    }
  }
}

// The same lengths from the leaves' path sums; false, with nothing written,
// when the sums cannot be kept.
bool path_lengths_by_meeting_depth(int n, const std::vector<int>& depth, std::vector<std::vector<double>>& lengths) {
  std::vector<const GuideTreeNode*> leaves(leaf_of_sequence.begin(), leaf_of_sequence.begin() + n);
  PathSums sums;
  if (!build_path_sums(leaves, std::vector<int>(depth.begin() + 1, depth.end()), path_sum_room(n), sums)) {
    return false;
  }
  // Rows are independent: they are shared among threads.
  const int threads = path_threads(static_cast<std::size_t>(n), static_cast<std::size_t>(n));
  std::vector<MeetWork> works(static_cast<std::size_t>(threads));
  share_items(n, threads, [&](int item, int member) {
    const int i = item + 1;
    MeetWork& work = works[static_cast<std::size_t>(member)];
    meet_path(sums, work, leaves[i - 1], depth[i]);
    const float* up_i = sums.up.data() + sums.start[i - 1];
    double* row = lengths[i].data();
    for (int j = 1; j < i; ++j) {
      const int d = work.meet[static_cast<std::size_t>(sums.place[j - 1])];
      row[j] = static_cast<double>(sums.up[sums.start[j - 1] + static_cast<std::size_t>(d)]) +
               static_cast<double>(up_i[d]);
    }
  });
  return true;
}

}  // namespace

int tree_distances(int n) {
  if (n > static_cast<int>(tmat.size()) - 1) n = static_cast<int>(tmat.size()) - 1;
  for (int i = 1; i <= n; ++i) {
    if (static_cast<int>(tmat[i].size()) < n + 1) return 1;
  }
  if (n < 2 || !range_has_leaves(0, n)) {
    for (int i = 1; i <= n; ++i) tmat[i][i] = 0.0;
    return 1;
  }

  std::vector<int> depth(static_cast<std::size_t>(n) + 1);
  for (int k = 1; k <= n; ++k) depth[k] = node_depth(leaf_of_sequence[k - 1]);

  // lengths[i][j] for j < i, before tmat is touched: a No leaves tmat as it was.
  std::vector<std::vector<double>> lengths(static_cast<std::size_t>(n) + 1);
  for (int i = 1; i <= n; ++i) lengths[i].assign(static_cast<std::size_t>(i), 0.0);
  if (tree_lengths_by_climbing || !path_lengths_by_meeting_depth(n, depth, lengths)) {
    path_lengths_by_climbing(n, depth, lengths);
  }

  struct DivergentPair {
    int i, j;
    float length;
  };
  std::vector<DivergentPair> divergent;
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j < i; ++j) {
      double& length = lengths[i][j];
      if (length < 0.01) {
        length = 0.01;
      } else if (!(length <= 1.0)) {
        // Written so that a length that is no number at all counts as too divergent.
        if (!(length <= 1.1)) divergent.push_back({i, j, static_cast<float>(length)});
        length = 1.0;
      }
    }
  }

  if (!divergent.empty() && interactive) {
    std::string text = "The following sequences are too divergent to be aligned:\n";
    char line[200];
    for (std::size_t k = 0; k < divergent.size() && k < 5; ++k) {
      std::snprintf(line, sizeof line, "           %s and %s (distance %1.3f)\n",
                    seq_names[divergent[k].i].c_str(), seq_names[divergent[k].j].c_str(),
                    static_cast<double>(divergent[k].length));
      text += line;
    }
    text += "(All distances should be between 0.0 and 1.0)\n";
    text += "This may not be fatal but you have been warned!\n";
    text += "SUGGESTION: Remove one or more problem sequences and try again";
    char answer = ask_yes_no(text.c_str(), "Continue ");
    if (answer != 'y' && answer != 'Y') return 0;
  }

  for (int i = 1; i <= n; ++i) {
    tmat[i][i] = 0.0;
    for (int j = 1; j < i; ++j) {
      const double similarity = 100.0 - 100.0 * lengths[i][j];
      tmat[i][j] = similarity;
      tmat[j][i] = similarity;
    }
  }
  return 1;
}

// ===========================================================================
// 7. Releasing the tree
// ===========================================================================

namespace {

// Deletes node and everything below it, and takes them off reader_nodes.
void free_tree_nodes(GuideTreeNode* node) {
  std::vector<GuideTreeNode*> doomed;
  std::vector<GuideTreeNode*> stack{node};
  while (!stack.empty()) {
    GuideTreeNode* x = stack.back();
    stack.pop_back();
    doomed.push_back(x);
    if (x->left != nullptr) stack.push_back(x->left);
    if (x->right != nullptr) stack.push_back(x->right);
  }
  std::sort(doomed.begin(), doomed.end());
  reader_nodes.erase(std::remove_if(reader_nodes.begin(), reader_nodes.end(),
                                    [&](GuideTreeNode* x) {
                                      return std::binary_search(doomed.begin(), doomed.end(), x);
                                    }),
                     reader_nodes.end());
  for (GuideTreeNode* x : doomed) delete x;
}

}  // namespace

void free_guide_tree(GuideTreeNode* node) {
  if (node == nullptr || node == guide_tree_root) {
    release_all_tree_nodes();
    return;
  }
  if (std::find(reader_nodes.begin(), reader_nodes.end(), node) == reader_nodes.end()) return;
  if (node->parent != nullptr) child_slot(node->parent, node) = nullptr;
  free_tree_nodes(node);
  tree_leaf_nodes.clear();
  tree_internal_nodes.clear();
  tree_all_nodes.clear();
  leaf_of_sequence.clear();
}
