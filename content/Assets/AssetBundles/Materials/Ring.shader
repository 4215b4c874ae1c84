// Glossy saturated plastic for the rings. A ring is a chain of spheres; each sphere is shaded with
// the surface normal of the smooth ring it belongs to, so the chain reads as one tube: the normal
// at a point runs from the nearest point of the ring's centre line. "_RingCentre" and "_RingAxis"
// give the ring's centre and axis in the sphere's own space (unset: plain sphere shading). Each
// sphere has its own colour, centre and axis, taken per instance: the spheres of every ring are
// drawn together.
// Light: wrapped diffuse from the scene's light, a sharp highlight from the upper left (towards
// the camera, which looks along +z), a broad sheen and a soft rim that separates a ring from the
// water.
#pragma per_instance _Color _RingCentre _RingAxis
#ifdef VERTEX
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;
layout(location = 3) in vec4 color;
layout(location = 4) in mat4 _InstanceMatrix;
in vec4 _Color;
in vec4 _RingCentre;
in vec4 _RingAxis;
uniform mat4 _MatrixVP;
out vec3 vFromSphere;
out vec3 vNormal;
out vec4 vColor;
flat out vec4 vRingCentre;
flat out vec3 vRingAxis;
void main() {
    // What the pixels need is turned into world space here: they are handed 17 numbers rather
    // than the 27 that the sphere's own space and its turn would take, and the software
    // renderer keeps every one of them for each triangle.
    mat3 toWorld = mat3(_InstanceMatrix);
    vFromSphere = toWorld * position;
    vNormal = toWorld * normal;
    vColor = _Color * color;
    bool onRing = length(_RingCentre.xyz) >= 1e-4 && dot(_RingAxis.xyz, _RingAxis.xyz) >= 1e-8;
    vRingCentre = vec4(toWorld * _RingCentre.xyz, onRing ? 1.0 : 0.0);
    vRingAxis = onRing ? normalize(toWorld * _RingAxis.xyz) : vec3(0.0);
    gl_Position = _MatrixVP * (_InstanceMatrix * vec4(position, 1.0));
}
#endif
#ifdef FRAGMENT
in vec3 vFromSphere;
in vec3 vNormal;
in vec4 vColor;
flat in vec4 vRingCentre;
flat in vec3 vRingAxis;
out vec4 fragColor;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform vec4 _Ambient;
uniform vec4 _ViewDir;
uniform float _Glossiness;
uniform float _RimStrength;

// The ring's normal at a point of the sphere, measured from the sphere's centre in world space.
vec3 RingNormal() {
    if (vRingCentre.w == 0.0) {
        return vNormal;
    }
    vec3 centre = vRingCentre.xyz;
    vec3 fromCentre = vFromSphere - centre;
    vec3 inPlane = fromCentre - dot(fromCentre, vRingAxis) * vRingAxis;
    if (dot(inPlane, inPlane) < 1e-10) {
        return vNormal;
    }
    vec3 onCentreLine = centre + length(centre) * normalize(inPlane);
    return vFromSphere - onCentreLine;
}

void main() {
    vec4 base = vColor;
    vec3 n = normalize(RingNormal());
    vec3 v = normalize(_ViewDir.xyz);
    vec3 l = normalize(_LightDir.xyz);
    float wrapped = max((dot(n, l) + 0.35) / 1.35, 0.0);
    vec3 key = normalize(vec3(-0.55, 0.65, -0.5));
    float shininess = mix(16.0, 160.0, _Glossiness);
    float sparkle = pow(max(dot(n, normalize(key + v)), 0.0), shininess) * _Glossiness;
    float sheen = pow(max(dot(n, normalize(l + v)), 0.0), shininess * 0.25) * 0.2;
    float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * _RimStrength;
    vec3 lit = base.rgb * (_Ambient.rgb + wrapped * _LightColor.rgb * 0.8)
             + vec3(sparkle * 1.2 + sheen + rim);
    fragColor = vec4(min(lit, vec3(1.0)), base.a);
}
#endif
